#include "app/bridge/bridge.h"

namespace vestrane::bridge {

std::filesystem::path THREAD_FILE;

void setup() {}
bool Bridge::persist_thread(const json::Value&) const { return false; }
std::string Bridge::load_thread() const { return "[]"; }
bool Bridge::save_thread(const json::Value&) const { return false; }

}  // namespace vestrane::bridge
