// The error table: negative result codes -1 to -25 and their texts.
#pragma once

namespace nephow::platform {

enum ErrorCode : int {
    kErrNoMemory = -1,
    kErrFileNotFound = -2,
    kErrHeader = -3,
    kErrCalibration = -4,
    kErrImageData = -5,
    kErrMapData = -6,
    kErrColours = -7,
    kErrTooManySelected = -8,
    kErrStoreFull = -9,
    kErrCannotSave = -10,
    kErrUnsuitable = -11,
    kErrPaperSize = -12,
    kErrPrinting = -13,
    kErrNoSuchImage = -14,
    kErrNoSameTime = -15,
    kErrZoomAreaSetting = -16,
    kErrBitmapUnusable = -17,
    kErrCaseData = -18,
    kErrCommentary = -19,
    kErrNoCase = -20,
    kErrNoCommentaryText = -21,
    kErrSpeech = -22,
    kErrFileInvalid = -23,
    kErrEditCapacity = -24,
    kErrNotSupported = -25,
};

// The text shown for `code` (UTF-8); a code not in the table gives the generic "an error occurred".
const char* errorText(int code);
// True when `code` is one of the table's codes.
bool isKnownError(int code);

// Text of the question asked when a save fails ("the data cannot be saved; retry?").
inline constexpr const char* kRetrySaveQuestion = "データ保存ができません\n再実行しますか";

} // namespace nephow::platform
