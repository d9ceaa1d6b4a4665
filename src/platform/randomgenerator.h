#pragma once

#include <QtGlobal>

// Integers in a closed range.
class RandomGenerator {
public:
    virtual ~RandomGenerator() = default;
    virtual qint64 InRange(qint64 low, qint64 high) = 0;  // low and high both included
};

// Not seeded by the program: every run draws differently.
class SystemRandom final : public RandomGenerator {
public:
    qint64 InRange(qint64 low, qint64 high) override;
};
