#include "ads/store_link.h"

#include "runtime/engine.h"
#include "core/log.h"
#include "shell/grown_ups_gate.h"

namespace ads {

bool openStorePage(engine::Engine& engine, const std::vector<std::string>& packages, int index, const char* what,
                   std::function<void()> afterOpened) {
    if (index < 0 || index >= static_cast<int>(packages.size())) {
        engine::Log::errorf("{}: no game at entry {} of {} to open", what, index, packages.size());
        return false;
    }
    return shell::GrownUpsGate::open(engine, kStoreLinkPrefix + packages[index], std::move(afterOpened));
}

}  // namespace ads
