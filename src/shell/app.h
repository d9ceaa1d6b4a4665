#pragma once

#include <QString>

#include <functional>
#include <memory>

class Picture;
class RandomGenerator;

// The application object: its open step sets the default view, restores the last one from the
// settings file and loads the atlas, in the order the loaders depend on.
class App {
public:
    App();
    ~App();

    void Event_Open();

    // Makes the random generator; tests script it.
    std::function<std::unique_ptr<RandomGenerator>()> makeRng;
    // Shows the splash picture (nullptr when it cannot be read) while the atlas files load.
    std::function<void(std::shared_ptr<Picture>)> showSplash;

private:
    std::unique_ptr<RandomGenerator> rng;
};

// The range rules: a restored view centre, date or zoom index outside its range falls back.
void BringSettingsIntoRange();

// The text message shown for an error that nothing caught; the program then ends without saving.
void Event_UnhandledException(const QString& details);
