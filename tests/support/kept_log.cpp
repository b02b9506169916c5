// The test program keeps its log's lines for the tests that read them without a
// fixture of their own; each EngineTest keeps its own for the while it runs.
#include "core/log.h"

namespace {

engine::LogHistory programLog;
const engine::Log::Keeping keeping(programLog);

}  // namespace
