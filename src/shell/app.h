#pragma once

#include <memory>

class RandomGenerator;

// The application object: its open step loads what the map needs, in the order the loaders
// depend on.
class App {
public:
    App();
    ~App();

    void Event_Open();

private:
    std::unique_ptr<RandomGenerator> rng;
};
