// Where there is no second-start channel (Windows): the listener does
// nothing and asking fails, so each start runs on its own.
#include "kit/second_start.h"

namespace vestrane::kit {

std::optional<std::filesystem::path> second_start_socket(const std::filesystem::path&) {
  return std::nullopt;
}
struct SecondStartListener::State {};
SecondStartListener::SecondStartListener(const std::filesystem::path&) {}
SecondStartListener::~SecondStartListener() = default;
void SecondStartListener::on_request(std::function<void()>) {}
bool tell_running_program(const std::filesystem::path&) { return false; }

}  // namespace vestrane::kit
