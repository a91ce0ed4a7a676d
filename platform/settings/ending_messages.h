// What the program last wrote to standard output and standard error, kept
// so that a message that ends it can also be shown where a user started
// from a desktop entry sees it: in a message box.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// From now on, what is written to stdout and stderr also goes to a record
// (the streams' own output is unchanged), and when the program ends through
// exit with a status other than 0 and the record holds a message, `show` is
// called with it before the program goes. Made before the text screen takes
// the streams, so that what shows there is recorded too.
void keep_ending_messages(void (*show)(const std::string& message));

// What was written so far is not the message that ends the program: the
// menu is shown again after it.
void forget_messages_so_far();

}  // namespace platform
