/*
 * Builds the text of a problem: the template gets its words from the problem's arguments, and the
 * file and line go in front.
 */
#include "backtest/problem.h"

#include <cstring>
#include <string_view>

namespace backtest {

std::string FillTemplate(std::string_view text, const std::vector<std::string>& args) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // "%1" to "%9" map to args[0] to args[8]; any other text yields args.size(), which means
        // no placeholder. With two arguments "%3" therefore stays as written.
        const std::size_t number =
            text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9'
                ? static_cast<std::size_t>(text[i + 1] - '1')
                : args.size();
        if (number < args.size()) {
            out += args[number];
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string SystemReason(int error) {
    const char* own = OwnSystemReason(error);
    return own != nullptr ? own : std::strerror(error);
}

std::string FormatProblem(const Problem& problem, std::string_view text) {
    std::string out = problem.file;
    if (problem.line > 0)
        out.append(":").append(std::to_string(problem.line));
    return out + ": " + FillTemplate(text, problem.args);
}

}  // namespace backtest
