#pragma once

#include <optional>
#include <string>

// What the editor must tell the user at once, on the bottom row, about a
// change it could not make as shown: the file layer posts it, the console
// shows it at the next wait for a key, and the key after clears it.
namespace morlit::notice {

// The weightier notice stands when more than one comes before a key.
enum class Weight {
  kNews,      // the change went ahead, somewhere the user should know of
  kNoBackup,  // the change went ahead with no way back
  kLost,      // the change is not in the file
};

void post(Weight weight, std::string text);
// The notice to show now, if one was posted since the last take.
std::optional<std::string> take();

}  // namespace morlit::notice
