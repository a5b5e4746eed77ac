/*
 * Counts how often predictions made from two draws hit the next draw, and tests the counts against
 * chance. HistoryScore turns each draw after the first two into three hit bits, packed sixteen to
 * a word. Its Finish puts the bits oldest first, replays them into a fresh Scorer for counts and
 * miss runs, splits them into halves and has JudgeHalves decide. All of it reads one table of
 * predictions, built on first use and constant from then on. Finish has to run before the trace is
 * read, since it fills the Scorer.
 */
#include "backtest/scorer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "backtest/portable_math.h"
#include "backtest/power.h"
#include "banker/banker.h"

namespace backtest {
namespace {

using DigitSet = unsigned;  // bit d set for digit d

// Takes characters '0' to '9' only, as each becomes a shift. Repeated digits fall together: "388"
// sets bits 3 and 8.
DigitSet Digits(std::string_view text) {
    DigitSet set = 0;
    for (char c : text)
        set |= 1u << (c - '0');
    return set;
}

// A random draw's three digits are independent and uniform, so k distinct digits are all absent
// with probability (1 - k/10)^3. In thousandths this is exact: 1000 - (10 - k)^3.
std::uint64_t ChanceMilli(DigitSet set) {
    // One digit leaves 9 missing, so 1000 - 729 = 271, a chance of 0.271; four distinct digits
    // give 1000 - 216 = 784. An empty set gives 0.
    const auto missing = static_cast<std::uint64_t>(10 - std::popcount(set));
    return 1000 - missing * missing * missing;
}

// A half's rate, its two-sided p and the one-sided ones each way.
void TestHalf(HalfSummary& h) {
    // An empty half keeps its initial values, and the divisions by n below are not reached.
    if (h.predictions == 0)
        return;
    const auto n = static_cast<double>(h.predictions);
    // The half brings its expected hits, from which the chance of a single prediction is taken
    // back.
    const double chance = h.expected / n;
    h.rate = static_cast<double>(h.hits) / n;
    // Each p is kept with its logarithm, which still tells sizes apart once p itself underflows to
    // 0. The cap of 1 takes off what rounding in the logarithm and back could add.
    h.logP = LogTwoSidedBinomialP(h.hits, h.predictions, chance);
    h.p = std::min(1.0, Exp(h.logP));
    h.logPAbove = LogUpperBinomialP(h.hits, h.predictions, chance);
    h.pAbove = std::min(1.0, Exp(h.logPAbove));
    h.logPBelow = LogLowerBinomialP(h.hits, h.predictions, chance);
    h.pBelow = std::min(1.0, Exp(h.logPBelow));
}

// Works in three steps: a code for each of the 1000 draws, the predicted digits for each pair of
// lifted sums, then each kind's chance and hit pattern.
PredictionTable BuildPredictions() {
    PredictionTable table;
    // Each draw's lifted digit sum, as the rules lift it, and a draw of each sum.
    std::array<std::string, PredictionTable::kSums> drawOfSum;
    for (int n = 0; n < 1000; ++n) {
        char text[4];
        // Leading zeros count as digits, so 7 becomes "007"; the array holds three digits and the
        // closing zero.
        std::snprintf(text, sizeof text, "%03d", n);
        int sum = 0;
        for (const char c : banker::LiftDraw(text))
            sum += c - '0';
        // The smallest sum is 3 times 5, which becomes place 0; the largest, 45, becomes place 30.
        const auto place = static_cast<std::size_t>(sum - 15);  // lifted digits are 5 to 9
        // One code serves both uses of a draw: the place of its sum, in the high bits, selects a
        // prediction, and its digit set, in the low kDigitBits bits, is what a prediction is
        // checked against.
        table.code[static_cast<std::size_t>(n)] =
            static_cast<DrawCode>(place << kDigitBits | Digits(text));
        // Keeps the first draw of each sum as its example. at() throws should a place ever lie
        // outside the table.
        if (drawOfSum.at(place).empty())
            drawOfSum[place] = text;
    }
    for (std::size_t p = 0; p < PredictionTable::kSums; ++p) {
        for (std::size_t c = 0; c < PredictionTable::kSums; ++c) {
            // One example draw stands for all draws of its sum. This holds only while
            // CalculateBankers depends on the two draws through their lifted sums alone; a rule
            // that looked at the digits themselves would need a larger table.
            const banker::BankerResult r = banker::CalculateBankers(drawOfSum[p], drawOfSum[c]);
            table.sets[p * PredictionTable::kSums + c] = {
                static_cast<std::uint16_t>(Digits(r.Gold)),
                static_cast<std::uint16_t>(Digits(r.Silver)),
                static_cast<std::uint16_t>(Digits(r.Auxiliary))};
        }
    }
    // The first entry's sets give the chances for the whole table, so every entry must have as
    // many distinct digits for each kind as this one.
    const auto& first = table.sets.front();
    for (std::size_t i = 0; i < kKindCount; ++i) {
        const KindInfo& kind = kKinds[i];
        // The sets are joined before they are counted, so a digit in two of them counts once
        // towards the chance.
        table.chanceMilli[i] =
            ChanceMilli((kind.gold ? first[0] : 0u) | (kind.silver ? first[1] : 0u) |
                        (kind.auxiliary ? first[2] : 0u));
        // `hit` is a mask: 1 for gold, 2 for silver, 4 for auxiliary. Bit i of kindHits[hit] says
        // whether kind i wins with it; a kind of gold or silver wins with every mask but 0 and 4.
        for (unsigned hit = 0; hit < 8; ++hit) {
            const bool hits = (kind.gold && (hit & 1u) != 0) || (kind.silver && (hit & 2u) != 0) ||
                              (kind.auxiliary && (hit & 4u) != 0);
            table.kindHits[hit] =
                static_cast<std::uint8_t>(table.kindHits[hit] | (hits ? 1u << i : 0u));
        }
    }
    return table;
}

}  // namespace

const PredictionTable& Predictions() {
    // Built by the first call; the language makes callers on other threads wait until it is done.
    // The reference stays valid afterwards, so a Scorer can keep a pointer to it.
    static const PredictionTable table = BuildPredictions();
    return table;
}

// z of the hits against the chance, with the variance of the binomial law.
static double Z(std::uint64_t hits, std::uint64_t predictions, std::uint64_t chanceMilli) {
    // Sums of the predictions' chances times 1000 and variances times 10^6: integers, so that
    // a chance of 0.271 comes out as exactly that.
    const double expected = static_cast<double>(chanceMilli * predictions) / 1000;
    // For 1000 predictions at 271 thousandths, 271 are expected and the variance is 271 * 729 *
    // 1000 / 10^6 = 197.559, so 300 hits give a z of about 2.06.
    const double variance =
        static_cast<double>(chanceMilli * (1000 - chanceMilli) * predictions) / 1e6;
    // The variance is 0 without predictions or with a chance of 0 or 1; z is then given as 0
    // instead of a division by zero.
    return variance > 0 ? (static_cast<double>(hits) - expected) / std::sqrt(variance) : 0;
}

// Judges one count by itself. Miss runs, the Holm correction and the halves need more than this
// count, and the callers that want them fill them in.
KindSummary Tested(std::uint64_t hits, std::uint64_t predictions, std::uint64_t chanceMilli) {
    KindSummary k;
    k.hits = hits;
    k.predictions = predictions;
    k.rateInterval = WilsonInterval(hits, predictions);
    // Without predictions there is an interval but no rate or test, and the other fields keep
    // their initial values.
    if (predictions == 0)
        return k;
    const auto n = static_cast<double>(predictions);
    k.rate = static_cast<double>(hits) / n;
    k.chance = static_cast<double>(chanceMilli * predictions) / (1000 * n);
    k.expected = static_cast<double>(chanceMilli * predictions) / 1000;
    k.z = Z(hits, predictions, chanceMilli);
    // Every prediction of a kind has the same chance: the hits follow a plain binomial law,
    // and this p is exact.
    k.logP = LogTwoSidedBinomialP(hits, predictions, k.chance);
    k.p = std::min(1.0, Exp(k.logP));
    return k;
}

Scorer::Scorer(std::size_t tracePoints) : table_(&Predictions()), trace_(tracePoints) {}

std::array<std::uint64_t, kKindCount> Scorer::Hits() const {
    std::array<std::uint64_t, kKindCount> hits{};
    // A prediction lies in just one of the eight classes of byHit_, so adding up the classes that
    // win for a kind counts it once, even when gold and silver both hit.
    for (std::size_t k = 0; k < kKindCount; ++k) {
        for (std::size_t hit = 0; hit < 8; ++hit)
            hits[k] +=
                (static_cast<unsigned>(table_->kindHits[hit]) >> k & 1u) != 0 ? byHit_[hit] : 0;
    }
    return hits;
}

TracePoint Scorer::Totals() const {
    return {predictions_, Hits()};
}

std::vector<TracePoint> Scorer::Trace() const {
    return trace_.Points(Totals());
}

// Counts as Scorer does but goes straight to z, without miss runs, p values or halves. The draws
// must be oldest first.
std::array<double, kKindCount> ZOf(const std::vector<DrawCode>& draws) {
    const PredictionTable& table = Predictions();
    std::array<std::uint64_t, 8> byHit{};  // predictions by which of the three hit
    for (std::size_t i = 2; i < draws.size(); ++i)
        ++byHit[HitOf(table, draws[i - 2], draws[i - 1], draws[i])];
    // With fewer than two draws the unsigned subtraction would wrap round to a huge number.
    const std::uint64_t predictions = draws.size() >= 2 ? draws.size() - 2 : 0;
    std::array<double, kKindCount> z{};
    for (std::size_t k = 0; k < kKindCount; ++k) {
        std::uint64_t hits = 0;
        for (std::size_t hit = 0; hit < 8; ++hit)
            hits += (static_cast<unsigned>(table.kindHits[hit]) >> k & 1u) != 0 ? byHit[hit] : 0;
        z[k] = Z(hits, predictions, table.chanceMilli[k]);
    }
    return z;
}

Summary Scorer::Summarise() const {
    Summary s;
    // Right for a Scorer fed with draws. HistoryScore::Finish replays hits, which bring no draws,
    // and so puts its own count in place of this one.
    s.draws = seen_ + predictions_;
    s.predictions = predictions_;
    std::vector<double> logP;
    const std::array<std::uint64_t, kKindCount> hits = Hits();
    for (std::size_t i = 0; i < kKindCount; ++i) {
        KindSummary& k = s.kinds[i];
        k = Tested(hits[i], predictions_, table_->chanceMilli[i]);
        k.longestMissRun = longestMissRun_[i];
        logP.push_back(k.logP);
    }
    // Holm's correction ranks the p values of all kinds against each other, so it has to wait
    // until the loop above has every one. It stays in logarithms so that underflowed values still
    // rank.
    const std::vector<double> logHolm = LogHolmAdjusted(logP);
    for (std::size_t i = 0; i < kKindCount; ++i) {
        s.kinds[i].logHolmP = logHolm[i];
        s.kinds[i].holmP = std::min(1.0, Exp(logHolm[i]));
    }
    return s;
}

Summary::Verdict Summary::Outcome() const {
    // The order of these tests is a rule: a kind below chance points to a fault in the data and
    // outranks a kind above it, and the length of the history matters only when neither is found.
    if (std::ranges::any_of(kinds, [](const KindSummary& k) { return k.worseThanChance; }))
        return Verdict::kDataProblem;
    if (std::ranges::any_of(kinds, [](const KindSummary& k) { return k.betterThanChance; }))
        return Verdict::kBetterThanChance;
    return TooShort() ? Verdict::kTooShortToTell : Verdict::kLikeChance;
}

bool Summary::TooShort() const {
    // One kind with too little power is enough, even if the others have plenty.
    return std::ranges::any_of(kinds,
                               [](const KindSummary& k) { return k.sizeableEdgePower < kPower; });
}

// Expects hits, predictions and expected hits in both halves, and the whole history's chance and
// predictions. Kinds are picked on the earlier half and tested again on the later one alone.
void JudgeHalves(std::array<KindSummary, kKindCount>& kinds) {
    std::vector<double> logP;
    for (KindSummary& k : kinds) {
        TestHalf(k.earlier);
        TestHalf(k.later);
        logP.push_back(k.earlier.logP);
    }
    const std::vector<double> logHolm = LogHolmAdjusted(logP);
    std::size_t above = 0;
    std::size_t below = 0;
    for (std::size_t i = 0; i < kKindCount; ++i) {
        KindSummary& k = kinds[i];
        k.earlier.logHolmP = logHolm[i];
        k.earlier.holmP = std::min(1.0, Exp(logHolm[i]));
        // The corrected p must be below kAlpha; an empty earlier half finds nothing.
        const bool stands = k.earlier.predictions > 0 && k.earlier.holmP < Summary::kAlpha;
        const auto hits = static_cast<double>(k.earlier.hits);
        // The p is two-sided and does not tell the direction, so the hits are compared with the
        // expected number for that.
        k.found = stands && hits > k.earlier.expected;
        k.foundBelow = stands && hits < k.earlier.expected;
        above += k.found ? 1 : 0;
        below += k.foundBelow ? 1 : 0;
    }
    // A second loop, because the limit depends on how many kinds were found in all. With three
    // found above chance, each has to reach a later p below kAlpha / 3; those found below chance
    // are counted and divided separately.
    for (KindSummary& k : kinds) {
        k.betterThanChance = k.found && k.later.predictions > 0 &&
                             k.later.pAbove < Summary::kAlpha / static_cast<double>(above);
        k.worseThanChance = k.foundBelow && k.later.predictions > 0 &&
                            k.later.pBelow < Summary::kAlpha / static_cast<double>(below);
    }
    // What the two tests find when this kind alone is off chance: Holm's first step on the
    // earlier half, and on the later half the one kind found. Kinds of the same chance share it.
    const SplitHalfTests tests{kinds.front().earlier.predictions, kinds.front().later.predictions,
                               Summary::kAlpha / static_cast<double>(kKindCount), Summary::kAlpha};
    for (std::size_t i = 0; i < kKindCount; ++i) {
        KindSummary& k = kinds[i];
        // Comparing doubles for equality works here because equal chances come from the same
        // integers by the same steps. The search covers the kinds before this one, whose results
        // are already filled in.
        const auto same = std::find_if(kinds.begin(), kinds.begin() + static_cast<long>(i),
                                       [&](const KindSummary& o) { return o.chance == k.chance; });
        if (same != kinds.begin() + static_cast<long>(i)) {
            k.sizeableEdgePower = same->sizeableEdgePower;
            k.detectableEdge = same->detectableEdge;
        } else if (k.predictions > 0) {
            // An edge that would lift the rate above 1 cannot exist, so its power is set to 0 and
            // not computed.
            k.sizeableEdgePower = k.chance + Summary::kSizeableEdge <= 1
                                      ? SplitHalfPower(tests, k.chance, Summary::kSizeableEdge)
                                      : 0;
            k.detectableEdge = DetectableEdge(tests, k.chance, Summary::kPower);
        }
    }
}

// The runs are worked on in local copies and stored back at the end, so a miss run goes on from
// one call to the next. The mask keeps the index within the eight classes.
void Scorer::AddHits(std::span<const std::uint8_t> hits) {
    MissRuns run = missRun_;
    MissRuns longest = longestMissRun_;
    for (const std::uint8_t hit : hits)
        Count(hit & 7u, run, longest);
    missRun_ = run;
    longestMissRun_ = longest;
}

namespace {

// The lowest bit of each of the sixteen half bytes in a word.
constexpr std::uint64_t kNibbleLows = 0x1111111111111111u;

// How many bits `bits` has, at most one a half byte: the halves summed within bytes, then the
// bytes by one multiplication (no popcount instruction in the baseline x86-64 set).
unsigned NibbleBitCount(std::uint64_t bits) {
    // 0x11 becomes 0x12 and, masked, 0x02: two bits in that byte. The multiplication adds all
    // eight bytes into the top one, where the sum is at most 16 and cannot overflow.
    bits = (bits + (bits >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
    return static_cast<unsigned>((bits * 0x0101010101010101u) >> 56);
}

// The place of a prediction whose bit is the lowest (or highest) of `bits`, one a half byte.
unsigned FirstNibble(std::uint64_t bits) {
    // Bit 8 lies in half byte 2, the third prediction. `bits` must not be 0, here and in
    // LastNibble, as then there is no place to give.
    return static_cast<unsigned>(std::countr_zero(bits)) / 4;
}
unsigned LastNibble(std::uint64_t bits) {
    return static_cast<unsigned>(63 - std::countl_zero(bits)) / 4;
}

}  // namespace

// Does the work of AddHits on sixteen predictions at a time, the earliest in the lowest half byte
// of a word. `count` says how many predictions are in the words, and may be 0. Finish comes here
// only when no trace is asked for.
void Scorer::AddHitNibbles(std::span<const std::uint64_t> words, std::uint64_t count) {
    // Which of gold, silver and auxiliary (bits 0-2) each kind takes: it hits when any does
    // (PredictionTable::kindHits).
    std::array<unsigned, kKindCount> takes{};
    // Reads the masks 1, 2 and 4, in which a single one of the three hit, to learn which of them a
    // kind takes.
    for (std::size_t i = 0; i < kKindCount; ++i) {
        for (unsigned plane = 0; plane < 3; ++plane)
            takes[i] |= (static_cast<unsigned>(table_->kindHits[1u << plane]) >> i & 1u) << plane;
    }
    std::array<std::uint64_t, kKindCount> run = missRun_;
    std::array<std::uint64_t, kKindCount> longest = longestMissRun_;
    // Predictions with gold, silver, auxiliary, each pair and all three hit.
    std::array<std::uint64_t, 7> both{};
    std::uint64_t added = 0;
    for (std::uint64_t word : words) {
        const auto n = static_cast<unsigned>(std::min<std::uint64_t>(16, count));
        if (n == 0)
            break;
        count -= n;
        added += n;
        // Clears the half bytes past the last prediction: with n = 3 the mask is 0xFFF. A full
        // word is left out, as a shift by 64 bits is undefined.
        if (n < 16)
            word &= (std::uint64_t{1} << (4 * n)) - 1;
        // One bit a prediction for each of gold, silver and auxiliary.
        const std::array<std::uint64_t, 3> planes{word & kNibbleLows, word >> 1 & kNibbleLows,
                                                  word >> 2 & kNibbleLows};
        both[0] += NibbleBitCount(planes[0]);
        both[1] += NibbleBitCount(planes[1]);
        both[2] += NibbleBitCount(planes[2]);
        both[3] += NibbleBitCount(planes[0] & planes[1]);
        both[4] += NibbleBitCount(planes[0] & planes[2]);
        both[5] += NibbleBitCount(planes[1] & planes[2]);
        both[6] += NibbleBitCount(planes[0] & planes[1] & planes[2]);
        for (std::size_t i = 0; i < kKindCount; ++i) {
            const std::uint64_t hits = ((takes[i] & 1u) != 0 ? planes[0] : 0) |
                                       ((takes[i] & 2u) != 0 ? planes[1] : 0) |
                                       ((takes[i] & 4u) != 0 ? planes[2] : 0);
            // A word without a hit lengthens the open run by all its predictions.
            if (hits == 0) {
                run[i] += n;
            } else {
                // The first hit ends the run carried in from earlier words: 5 misses so far and a
                // first hit at place 2 make a run of 7.
                longest[i] = std::max(longest[i], run[i] + FirstNibble(hits));
                // A run between two hits of these predictions counts only while the longest is
                // shorter than they are.
                if (longest[i] < n) {
                    unsigned previous = FirstNibble(hits);
                    // `rest & (rest - 1)` drops the lowest hit, so the loop goes from hit to hit.
                    // Hits at places 1 and 6 have 6 - 1 - 1 = 4 misses between them.
                    for (std::uint64_t rest = hits & (hits - 1); rest != 0; rest &= rest - 1) {
                        const unsigned next = FirstNibble(rest);
                        longest[i] = std::max<std::uint64_t>(longest[i], next - previous - 1);
                        previous = next;
                    }
                }
                // The misses after the last hit open the next run: with 16 predictions and the
                // last hit at place 13, two.
                run[i] = n - 1 - LastNibble(hits);
            }
            // The open run is compared at once, so a run that lasts to the end of the history
            // counts without a closing step.
            longest[i] = std::max(longest[i], run[i]);
        }
    }
    // By which of the three hit, from the counts of each and of each pair and all three.
    const std::uint64_t all = both[6];
    // Takes the overlaps apart. With gold in 10 predictions, gold and silver in 4, gold and
    // auxiliary in 3 and all in 2, there are 2 with just gold and silver, 1 with just gold and
    // auxiliary, and 10 - 2 - 1 - 2 = 5 with gold alone.
    const std::uint64_t gs = both[3] - all;
    const std::uint64_t ga = both[4] - all;
    const std::uint64_t sa = both[5] - all;
    const std::uint64_t g = both[0] - gs - ga - all;
    const std::uint64_t s = both[1] - gs - sa - all;
    const std::uint64_t a = both[2] - ga - sa - all;
    const std::uint64_t any = g + s + a + gs + ga + sa + all;
    // The indexes are the hit masks, so gold and silver go to 1 + 2 = 3, and predictions with no
    // hit at all go to 0.
    byHit_[1] += g;
    byHit_[2] += s;
    byHit_[4] += a;
    byHit_[3] += gs;
    byHit_[5] += ga;
    byHit_[6] += sa;
    byHit_[7] += all;
    byHit_[0] += added - any;
    predictions_ += added;
    missRun_ = run;
    longestMissRun_ = longest;
}

void HistoryScore::AddRun(std::span<const DrawCode> draws) {
    AddRunOf<false>(draws);
}

void HistoryScore::AddRunNewestFirst(std::span<const DrawCode> draws) {
    AddRunOf<true>(draws);
}

// The direction is a template argument, so the loop over the draws does not have to test it each
// time.
template <bool kNewestFirst>
void HistoryScore::AddRunOf(std::span<const DrawCode> draws) {
    std::size_t i = 0;
    // Until two draws are known nothing can be predicted, so the first ones go through the methods
    // for single draws.
    for (; i < draws.size() && draws_ < 2; ++i) {
        if constexpr (kNewestFirst)
            AddNewestFirst(draws[i]);
        else
            Add(draws[i]);
    }
    // Tells Finish to turn the bits round. The codes of a run carry no years, so the years kept
    // with the last two draws are cleared.
    if constexpr (kNewestFirst) {
        newestFirst_ = true;
        previousYear_ = currentYear_ = 0;
    }
    DrawCode previous = previous_;
    DrawCode current = current_;
    std::uint64_t at = predictions_;
    for (; i < draws.size(); ++i) {
        const DrawCode draw = draws[i];
        // Read newest first, the draw just met is the oldest of the three and the one in
        // `previous` is the draw to be scored, so the arguments change places.
        const unsigned hit = kNewestFirst ? HitOf(*table_, draw, current, previous)
                                          : HitOf(*table_, previous, current, draw);
        const auto block = static_cast<std::size_t>(at / kPerBlock);
        if (block == hits_.size())
            AddBlock();
        // Prediction 37 goes into word 2 of its block, from bit 20 on. The OR is enough because
        // new blocks are all zeros.
        hits_[block][at / kPerWord % kBlock] |= std::uint64_t{hit} << (at % kPerWord * 4);
        ++at;
        previous = current;
        current = draw;
    }
    // Past the first two, every draw scores one prediction, so both counts grow by the same
    // number.
    draws_ += at - predictions_;
    predictions_ = at;
    previous_ = previous;
    current_ = current;
}

// The hit bits of a history fed newest first, and its years, put oldest first. The words are
// turned round, and the half bytes in each; the ones the last word left empty then come first,
// and every half byte moves down by that many.
void HistoryScore::PutOldestFirst() {
    const auto word = [&](std::uint64_t w) -> std::uint64_t& {
        return hits_[static_cast<std::size_t>(w / kBlock)][w % kBlock];
    };
    const auto turned = [](std::uint64_t x) {  // its sixteen half bytes in the opposite order
        // Swaps halves, then quarters, bytes and half bytes: 0x0123456789ABCDEF becomes
        // 0xFEDCBA9876543210.
        x = x >> 32 | x << 32;
        x = (x >> 16 & 0x0000FFFF0000FFFFu) | (x & 0x0000FFFF0000FFFFu) << 16;
        x = (x >> 8 & 0x00FF00FF00FF00FFu) | (x & 0x00FF00FF00FF00FFu) << 8;
        return (x >> 4 & 0x0F0F0F0F0F0F0F0Fu) | (x & 0x0F0F0F0F0F0F0F0Fu) << 4;
    };
    const std::uint64_t words = (predictions_ + kPerWord - 1) / kPerWord;
    // Swaps words from both ends inwards and turns each; with an odd number the middle word has no
    // partner and is turned in place.
    for (std::uint64_t w = 0; w < words / 2; ++w) {
        const std::uint64_t first = word(w);
        word(w) = turned(word(words - 1 - w));
        word(words - 1 - w) = turned(first);
    }
    if (words % 2 != 0)
        word(words / 2) = turned(word(words / 2));
    // 37 predictions fill 3 words but for 48 - 37 = 11 half bytes, so everything moves down by 44
    // bits. With no empty ones the step is left out, as its other shift would be by 64 bits, which
    // is undefined.
    if (const std::uint64_t empty = words * kPerWord - predictions_; empty != 0) {
        const auto shift = static_cast<unsigned>(4 * empty);
        // Goes upwards, so that the word after is still unshifted when its low bits are taken.
        for (std::uint64_t w = 0; w < words; ++w)
            word(w) = word(w) >> shift | (w + 1 < words ? word(w + 1) << (64 - shift) : 0);
    }
    std::reverse(years_.begin(), years_.end());
    // The bits are now oldest first, and a second Finish must not turn them back.
    newestFirst_ = false;
}

void HistoryScore::AddBlock() {
    // make_unique sets the words of an array to zero, which the OR in AddRunOf relies on.
    hits_.push_back(std::make_unique<std::uint64_t[]>(kBlock));
}

void HistoryScore::CountYear(unsigned hit, int year) {
    // Only the last entry is looked at, so the predictions of a year have to come one after the
    // other to share an entry.
    if (years_.empty() || years_.back().year != year)
        years_.push_back({year});
    YearCount& y = years_.back();
    ++y.predictions;
    const std::uint8_t kinds = table_->kindHits[hit & 7u];
    for (std::size_t i = 0; i < kKindCount; ++i)
        y.hits[i] += static_cast<unsigned>(kinds) >> i & 1u;
}

Summary HistoryScore::Finish() {
    if (newestFirst_)
        PutOldestFirst();
    // Starts from an empty Scorer, so calling Finish again does not count the history twice.
    scorer_ = Scorer(tracePoints_);
    // Predictions 0 .. P-1; the earlier half is the first P / 2.
    const std::uint64_t earlier = predictions_ / 2;
    std::array<std::uint64_t, kKindCount> earlierHits{};
    const auto nibble = [&](std::uint64_t at) {
        const std::uint64_t word =
            hits_[static_cast<std::size_t>(at / kPerBlock)][at / kPerWord % kBlock];
        return static_cast<unsigned>(word >> (at % kPerWord * 4) & 7u);
    };
    if (tracePoints_ == 0) {
        // A block at a time; the word where the earlier half ends in two parts.
        const auto words = [&](std::size_t block) {
            return std::span<const std::uint64_t>(hits_[block].get(), kBlock);
        };
        // With 75 predictions the earlier half is 37, and `half` is 32, the start of the word in
        // which it ends.
        const std::uint64_t half = earlier / kPerWord * kPerWord;  // before that word
        for (std::uint64_t at = 0; at < predictions_; at += kPerBlock) {
            const auto block = static_cast<std::size_t>(at / kPerBlock);
            const std::uint64_t count = std::min(kPerBlock, predictions_ - at);
            // Blocks without that word lie wholly in one half and go in as they are.
            if (half < at || half >= at + kPerBlock) {
                scorer_.AddHitNibbles(words(block), count);
                continue;
            }
            // In the example the counts go in as 32 from two whole words, 5 from the divided word,
            // its other 11, and the 27 after it: 75 in all. Keeping this order keeps the miss runs
            // right across the cut.
            const auto before = static_cast<std::size_t>((half - at) / kPerWord);
            scorer_.AddHitNibbles(words(block).first(before), half - at);
            const std::uint64_t word = words(block)[before];
            const auto inWord = static_cast<unsigned>(earlier - half);
            scorer_.AddHitNibbles(std::span(&word, 1), inWord);
            // Has to be read here, when exactly the earlier half has been counted.
            earlierHits = scorer_.Hits();
            // Moves the later half's first prediction down to the lowest place, where
            // AddHitNibbles expects it.
            const std::uint64_t rest = inWord == 0 ? word : word >> (4 * inWord);
            const std::uint64_t afterWord = std::min(kPerWord, count - (half - at));
            scorer_.AddHitNibbles(std::span(&rest, 1), afterWord - inWord);
            scorer_.AddHitNibbles(words(block).subspan(before + 1),
                                  count - (half - at) - afterWord);
        }
    } else {
        // Unpacks a fixed number of predictions at a time, so memory does not grow with the
        // history.
        std::array<std::uint8_t, 4096> unpacked{};
        for (std::uint64_t at = 0; at < predictions_;) {
            const std::size_t n = static_cast<std::size_t>(
                std::min<std::uint64_t>(unpacked.size(), predictions_ - at));
            for (std::size_t i = 0; i < n; ++i, ++at)
                unpacked[i] = static_cast<std::uint8_t>(nibble(at));
            scorer_.AddHits(std::span(unpacked).first(n));
        }
        std::array<std::uint64_t, 8> byHit{};  // earlier predictions by which of the three hit
        // The pieces above do not stop where the earlier half ends, so its hits are counted in a
        // pass of their own.
        for (std::uint64_t at = 0; at < earlier; ++at)
            ++byHit[nibble(at)];
        const PredictionTable& table = Predictions();
        for (std::size_t i = 0; i < kKindCount; ++i) {
            for (std::size_t hit = 0; hit < 8; ++hit)
                earlierHits[i] +=
                    (static_cast<unsigned>(table.kindHits[hit]) >> i & 1u) != 0 ? byHit[hit] : 0;
        }
    }
    Summary s = scorer_.Summarise();
    s.draws = draws_;
    // Without predictions there are no halves to split or judge.
    if (s.predictions == 0)
        return s;
    s.earlierPredictions = earlier;
    const PredictionTable& table = Predictions();
    for (std::size_t i = 0; i < kKindCount; ++i) {
        const std::uint64_t hits = earlierHits[i];
        KindSummary& k = s.kinds[i];
        const auto expected = [&](std::uint64_t n) {
            return static_cast<double>(table.chanceMilli[i] * n) / 1000;
        };
        const std::uint64_t later = s.predictions - s.earlierPredictions;
        k.earlier = {.hits = hits,
                     .predictions = s.earlierPredictions,
                     .expected = expected(s.earlierPredictions)};
        // The later half is what remains of the whole, so both always add up to it, and it gets
        // the odd prediction.
        k.later = {.hits = k.hits - hits, .predictions = later, .expected = expected(later)};
        // Kinds of the same chance (gold and silver, auxiliary and gold or silver) share it.
        const auto same = std::find_if(s.kinds.begin(), s.kinds.begin() + static_cast<long>(i),
                                       [&](const KindSummary& o) { return o.chance == k.chance; });
        k.missRunReference = same != s.kinds.begin() + static_cast<long>(i)
                                 ? same->missRunReference
                                 : LongestMissRunReference(k.predictions, k.chance);
    }
    // Comes last, since it needs both halves of all kinds filled in.
    JudgeHalves(s.kinds);
    return s;
}

// Years come in the order in which they were counted, or oldest first once Finish has turned them
// round. Each gets its rates and plain tests, without Holm's correction, halves or miss runs.
std::vector<YearSummary> HistoryScore::Years() const {
    std::vector<YearSummary> years;
    const PredictionTable& table = Predictions();
    for (const YearCount& y : years_) {
        YearSummary& out = years.emplace_back();
        out.year = y.year;
        out.summary.predictions = y.predictions;
        for (std::size_t i = 0; i < kKindCount; ++i)
            out.summary.kinds[i] = Tested(y.hits[i], y.predictions, table.chanceMilli[i]);
    }
    return years;
}

// Scores the draws in the order given, which must be oldest first. `trace` may be null when the
// points are not wanted.
Summary ScoreHistory(const std::vector<Draw>& draws, std::size_t tracePoints,
                     std::vector<TracePoint>* trace) {
    HistoryScore score(tracePoints);
    for (const Draw& d : draws)
        score.Add(CodeOf(d));
    // Finish replays the history into the Scorer, so the trace asked for below is there only after
    // it.
    const Summary summary = score.Finish();
    if (trace != nullptr)
        *trace = score.Trace();
    return summary;
}

}  // namespace backtest
