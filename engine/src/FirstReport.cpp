#include <set>
#include <string>
#include <utility>

#include "qe/Log.h"

namespace qe {

bool firstReport(const char* kind, const std::string& name) {
    // Never destroyed: objects freed during the program's exit may still report.
    static auto* reported = new std::set<std::pair<std::string, std::string>>();
    return reported->emplace(kind, name).second;
}

}  // namespace qe
