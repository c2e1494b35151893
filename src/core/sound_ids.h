// The ids of the program's sound effects, named after what they accompany. A sound file is
// "snd" + id + ".wav".
#pragma once

#include <string>

namespace orv::sound {

inline constexpr char kConfirmDiscard[] = "03";  // a question before discarding or overwriting
inline constexpr char kRefused[] = "05";         // a refused action or an error
inline constexpr char kClick[] = "10";           // a button or command; at random "11" instead
inline constexpr char kClickVariant[] = "11";
inline constexpr char kAppear[] = "15";        // a window or area appearing or closing
inline constexpr char kWorkStarts[] = "17";    // the start of a longer work step
inline constexpr char kFileDialog[] = "18";    // buttons and folder changes of the file dialog
inline constexpr char kWorkDone[] = "19";      // a finished work step
inline constexpr char kDelete[] = "24";        // deleting messages or a folder
inline constexpr char kDialUp[] = "25";        // the run has a dial-up connection
inline constexpr char kFirstNewMail[] = "26";  // the first new message of a run
inline constexpr char kHangUp[] = "27";        // the dial-up connection is hung up
inline constexpr char kSlideLoop[] = "28";     // looped while a panel slides
inline constexpr char kSlideEnd[] = "29";      // the end of a slide
inline constexpr char kDownload[] = "30";      // a new program version is being downloaded
inline constexpr char kPasswordPrompt[] = "31";
inline constexpr char kPasswordAccepted[] = "32";
inline constexpr char kPasswordWrong[] = "33";

// The id that asks for the no-interrupt mode: the sound does not cut off one that plays.
inline std::string NoInterrupt(const char* id) {
    return std::string("&") + id;
}

}  // namespace orv::sound
