// Histories whose hits are chosen: each next draw is made from the prediction of the two draws
// before it, to hit exactly the kinds a step asks for.
#pragma once

#include <string>
#include <vector>

#include "backtest/history_reader.h"
#include "banker/banker.h"

namespace steered {

// What the next draw holds besides digits outside the prediction.
enum Step {
    kAll,         // gold, silver and the lower auxiliary digit: every kind hits
    kGold,        // gold: gold, gold or silver, any
    kSilver,      // silver: silver, gold or silver, any
    kAuxiliary,   // an auxiliary digit: auxiliary, any
    kGoldAux,     // gold and an auxiliary digit: all but silver
    kSilverAux,   // silver and an auxiliary digit: all but gold
    kGoldSilver,  // gold and silver: all but auxiliary
    kNone,        // nothing predicted: no kind hits
};

inline std::string Next(const banker::BankerResult& r, Step step) {
    const std::string used = r.Gold + r.Silver + r.Auxiliary;
    char free = '0';
    while (used.find(free) != std::string::npos)
        ++free;
    const std::string a = r.Auxiliary.substr(0, 1);
    const std::string f(1, free);
    switch (step) {
        case kAll:
            return r.Gold + r.Silver + a;
        case kGold:
            return r.Gold + f + f;
        case kSilver:
            return f + r.Silver + f;
        case kAuxiliary:
            return f + f + a;
        case kGoldAux:
            return r.Gold + a + f;
        case kSilverAux:
            return f + r.Silver + a;
        case kGoldSilver:
            return r.Gold + f + r.Silver;
        case kNone:
            break;
    }
    return f + f + f;
}

// Two starting draws, then one draw per step.
inline std::vector<backtest::Draw> History(const std::vector<Step>& steps) {
    std::vector<std::string> text{"080", "043"};
    for (const Step step : steps)
        text.push_back(Next(banker::CalculateBankers(text[text.size() - 2], text.back()), step));
    std::vector<backtest::Draw> draws;
    for (const std::string& d : text)
        draws.push_back({d[0], d[1], d[2]});
    return draws;
}

// `count` steps of each kind given, in turn, round robin, so that no half holds them all.
inline std::vector<Step> Mixed(const std::vector<std::pair<Step, int>>& counts) {
    std::vector<std::pair<Step, int>> left = counts;
    std::vector<Step> steps;
    bool any = true;
    while (any) {
        any = false;
        for (auto& [step, count] : left) {
            if (count > 0) {
                steps.push_back(step);
                --count;
                any = true;
            }
        }
    }
    return steps;
}

}  // namespace steered
