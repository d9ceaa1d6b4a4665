#pragma once

#include "platform/randomgenerator.h"

#include <gtest/gtest.h>

#include <deque>
#include <initializer_list>
#include <random>

// Gives the numbers of its script in order, then `rest` for ever; counts the draws.
class ScriptedRandom final : public RandomGenerator {
public:
    ScriptedRandom(std::initializer_list<qint64> numbers = {}, qint64 afterScript = 0)
        : script(numbers), rest(afterScript) {}

    qint64 InRange(qint64 low, qint64 high) override {
        EXPECT_LE(low, high);
        ++draws;
        if (script.empty()) return rest;
        const qint64 n = script.front();
        script.pop_front();
        EXPECT_TRUE(n >= low && n <= high) << n << " outside " << low << ".." << high;
        return n;
    }

    std::deque<qint64> script;
    qint64 rest = 0;
    int draws = 0;
};

// Spread like the program's generator, but the same in every run.
class SeededRandom final : public RandomGenerator {
public:
    explicit SeededRandom(unsigned seed = 1) : engine(seed) {}

    qint64 InRange(qint64 low, qint64 high) override {
        return std::uniform_int_distribution<qint64>(low, high)(engine);
    }

private:
    std::mt19937 engine;
};
