// oskavarden_content: builds the data folder from the content sources.
//   oskavarden_content <content folder> <data folder>
// Prints each refused source as "file:line: reason" and exits with 1 when anything was refused.
#include "Tools/ContentBuilder/Builder/ContentBuilder.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <content folder> <data folder>\n", argc > 0 ? argv[0] : "oskavarden_content");
        return 2;
    }
    GAME::ContentBuilder builder;
    GAME::AddStandardKinds(builder);
    const std::vector<GAME::BuildProblem> problems = builder.Run(argv[1], argv[2]);
    for (const GAME::BuildProblem& problem : problems) {
        std::fprintf(stderr, "%s\n", problem.ToString().c_str());
    }
    if (!problems.empty()) {
        std::fprintf(stderr, "The content was not built: %zu problem(s).\n", problems.size());
        return 1;
    }
    return 0;
}
