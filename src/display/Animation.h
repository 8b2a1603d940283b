// The animation state of the image view: the frame list of every ImageType with its marks and current
// frame, the shown type, stepping, the timer's tick with its dwell, the interval grid, and the
// operations of the animation list. The control panel and the list window drive it; a test drives it
// the same way without a window. Nothing here draws: after a call the window redraws from the state.
#pragma once

#include "imagedata/ImageData.h"
#include "imagedata/StoreFollower.h"
#include "shell/Settings.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace nephow::platform {
class UserInterface;
}

namespace nephow::display {

inline constexpr int kFrameTypes = 16;      // ImageTypes with frame lists (the radar slot has none)
inline constexpr int kMaxFrames = 4096;     // frames of one type
inline constexpr int kNoType = -1;          // no type shown
inline constexpr int kDwellTicks = 3;       // extra ticks on the first and the last frame of the loop
inline constexpr int kDefaultReference = 0; // 00:00 UTC, tenths of hours
inline constexpr int kDefaultInterval = 5;  // 0.5 h
inline constexpr std::array<int, 8> kIntervalChoices = {5, 10, 20, 30, 40, 60, 120, 240};
inline constexpr int kSpeedMin = 1, kSpeedMax = 10, kSpeedPageStep = 3;

inline constexpr const char* kSortProgressFormat = "データ(%s)をソート中...";
inline constexpr const char* kSortInterruptQuestion = "ソートを中断しますか";
inline constexpr const char* kEraseQuestion = "画像データを消去しますか";

enum class Direction { Forward, Backward };
enum class Mark { Start, End };

// Shift and Ctrl as they were held on a click or key.
struct Modifiers {
    bool shift = false;
    bool ctrl = false;
};

// The frames of one ImageType. Frame numbers are 1-based positions in `frames`; 0 everywhere when the
// type has no images.
struct FrameList {
    std::vector<std::uint16_t> frames; // ordinals: n is the n-th image of the type in registration order
    std::vector<int> storeIndex;       // storeIndex[n - 1]: the store index of ordinal n
    // The image of ordinal n when the list was built: compared only, never followed, so that marks find
    // their images again after the store changed.
    std::vector<const imagedata::ImageFile*> identity;
    int placeholderCount = 0;
    int startMark = 0;
    int endMark = 0;
    int currentFrame = 0;
    int frameCount() const { return static_cast<int>(frames.size()); }
};

// The local zone of the time label and the settings dialog when "Jst" is on.
struct LocalZone {
    int offsetMinutes = 9 * 60;
    std::string name = "JST";
};
// The zone of the environment variable "TZ" (its name and present offset) when it is set, else JST.
LocalZone localZoneFromEnvironment();

// What the dialog "動画設定" edits: the reference hour (0..23, in the zone shown), "+30min" and the interval.
struct GridDialogValues {
    int hour = 0;
    bool plus30 = false;
    int interval = kDefaultInterval;
    friend bool operator==(const GridDialogValues&, const GridDialogValues&) = default;
};

// The text of an interval choice in tenths of hours: "%4.1f" hours (" 0.5", "24.0").
std::string intervalChoiceText(int tenths);

class Animation : public imagedata::StoreFollower {
public:
    // `images` and `settings` ("Spd", "Jst", "Cnf", "Dtm", "Amin", "ODR", "Sort", "E30m") must outlive
    // the controller.
    Animation(imagedata::ImageData& images, shell::ShellSettings& settings);
    Animation(const Animation&) = delete;
    Animation& operator=(const Animation&) = delete;

    // --- state ---
    const FrameList& frames(int type) const { return lists_.at(static_cast<std::size_t>(type)); }
    int shownType() const { return shown_; }
    // The store index of frame `frame` of `type`; -1 outside the list.
    int storeIndexOf(int type, int frame) const;
    // The store index of the shown image; -1 when no type is shown.
    int currentImage() const override;
    bool isPlaceholderFrame(int type, int frame) const;
    bool isOnGrid(int type, int frame) const;
    // The frame of `type` showing store image `index`; 0 when it is not an image of that type.
    int frameOfImage(int type, int index) const;

    // GPV mode: placeholder and interval filtering are off meanwhile.
    bool gpvMode() const { return gpvMode_; }
    void setGpvMode(bool on);

    LocalZone zone;             // for "Jst"
    int sortProgressFrom = 256; // lists of at least this many frames sort with the progress window

    // --- frame lists ---
    // Rebuilds every type's list after images were registered or erased (call it before anything else
    // once the store changed: frame lookups go through the lists); marks that stood at the end of
    // a list stay at its end, the others keep their frame numbers, and every type is normalised. A shown
    // type left without images shows none. False when an ordered sort was interrupted (the list then
    // holds the frames sorted so far, then the rest in registration order).
    bool imagesChanged(platform::UserInterface& ui) override;
    // After the image shown was erased (and imagesChanged ran): a type left without images gives way to
    // the first type that still has images.
    void shownImageErased(platform::UserInterface& ui) override;
    // Fills the list of `type` in registration order and, with "ODR" on, sorts it by start time.
    bool buildFrameList(int type, platform::UserInterface& ui);
    // Marks within 1..frameCount, the current frame between them; then the marks move inwards and the
    // current frame to the nearest frame that is on the grid and not a placeholder (outside GPV mode).
    void normaliseMarks(int type);
    // Every type's marks back to the whole list, normalised.
    void resetAllMarks();

    // --- stepping ---
    // Moves the shown type's current frame by `delta` (-1, +1, or 0 to redraw), wrapping between the
    // marks and skipping placeholder and off-grid frames. Returns the new current frame (0: no type).
    int stepFrame(int delta);
    // "＜" (delta -1) and "＞" (+1): stops AUTO and steps; Shift goes to the first / last frame; Ctrl
    // sets the start / end mark to the current frame (or returns it to the first / last frame when it
    // is there already), other types following with "ODR" on.
    void stepButton(int delta, Modifiers mods);
    Direction direction() const { return direction_; }
    void setDirection(Direction d) { direction_ = d; }

    // The frame bar: a click selects a frame; dragging a mark moves it (never past the other one), the
    // other types following with "ODR" on; a right click returns a mark to the first / last frame.
    void selectFrame(int frame);
    void dragMark(Mark mark, int frame);
    void resetMark(Mark mark);
    // Sets a mark of `type` (pulling the current frame inside); false when it would pass the other mark.
    bool setMark(int type, Mark mark, int frame);

    // --- the shown type ---
    // The type radio buttons; the shown type again (or kNoType) shows none and stops AUTO. Returns 1
    // when the shown type changed (or was deselected), 0 when the switch was cancelled at the -15
    // question, -14 for a type without images to show (reported).
    int showType(int type, bool keepOwnFrame, platform::UserInterface& ui);

    // --- the timer ---
    bool autoRunning() const { return auto_; }
    // "AUTO": false (nothing started) when no type with frames is shown. With `fromMark` (Ctrl) the
    // current frame goes to the start mark (the end mark running backward).
    // The first tick's image is prefetched.
    bool startAuto(bool fromMark = false);
    void stopAuto();
    // Whether the window's timer should be running now (AUTO and no modal operation under way).
    bool timerActive() const { return auto_ && pauses_ == 0; }
    // The timer period in ms: "Spd" x 100.
    int periodMs() const;
    int speed() const { return settings_.orb.spd; }
    // The speed trackbar (held to 1..10); true when a running timer must restart with the new period.
    bool setSpeed(int spd);
    // One timer tick: the dwell rule. Returns the current frame afterwards. Then prefetchNext().
    int tick();
    // Starts expanding, on a worker thread, the image the next tick in the direction of play will show
    // when it is kept compressed, so that painting it does not wait for the expansion.
    void prefetchNext();
    int dwell() const { return dwell_; }
    // Around a modal operation that changes frames: the timer stops and comes back afterwards if AUTO
    // was running. Calls nest.
    void pauseForModal() { ++pauses_; }
    void resumeAfterModal() {
        if (pauses_ > 0) --pauses_;
    }
    int pauseDepth() const { return pauses_; }

    // --- interval grid and "動画設定" ---
    int reference() const { return reference_; } // tenths of hours, UTC
    int interval() const { return interval_; }   // tenths of hours
    // The dialog's values: the hour in the local zone when "Jst" is on.
    GridDialogValues gridDialogValues() const;
    // "初期": reference 00 UTC (shown in the zone in use), 0.5 h, no +30 min.
    GridDialogValues gridDialogDefaults() const;
    // OK: stores the values (the hour converted back to UTC; an interval not among the choices is
    // refused with false), resets every type's marks to the whole list and normalises them.
    bool applyGridDialog(const GridDialogValues& values);

    // --- labels ---
    // The nominal time of the shown image: "%2d%02d-%02d-%02d %02d:%02d" (UTC, or local with "Jst");
    // empty when no type is shown.
    std::string timeLabel() const;
    std::string zoneLabel() const; // "UTC" or the local zone's name
    // Ctrl + click on the time label: the corner of the date/time stamp ("Dtm"): left 0, Shift+left 2,
    // right 3, Shift+right 1; the corner already set removes the stamp (-1). Returns the new "Dtm".
    int stampCornerClick(bool rightButton, bool shift);

    // --- "動画リスト" ---
    struct ListEntry {
        int storeIndex = 0;
        std::string text; // CP932
    };
    // The lines of the list: every registered image (placeholders only in GPV mode), in registration
    // order, or by start time with "Sort" on.
    std::vector<ListEntry> listLines() const;
    std::string listLine(int storeIndex) const;
    bool listSorted() const { return settings_.lst.sort; }
    void setListSorted(bool on) { settings_.lst.sort = on; }
    // "&Del": after the question, erases the images (store indices) and rebuilds the lists. Returns how
    // many were erased (0 when the answer was no).
    int eraseImages(const std::vector<int>& storeIndices, platform::UserInterface& ui);
    // "&View": shows the image when it lies within its type's marks; false otherwise.
    bool viewImage(int storeIndex);
    // "&Start" / "&End": that image's type gets the mark at it; false when refused.
    bool markImage(int storeIndex, Mark mark);
    // "&Initial": every type with more than one image back to the whole list.
    void initialMarks();

private:
    FrameList& list(int type) { return lists_.at(static_cast<std::size_t>(type)); }
    const imagedata::ImageFile* imageOf(int type, int frame) const;
    const imagedata::ImageFile* identityOf(int type, int frame) const;
    int nominalTenths(int type, int frame) const;
    std::int64_t nominalSeconds(int type, int frame) const;
    bool acceptable(int type, int frame, bool grid) const;
    int wrap(const FrameList& l, int f) const;
    void followMark(int fromType, Mark mark);
    bool showableType(int type) const;
    int advance(); // the tick's step without the prefetch

    imagedata::ImageData& images_;
    shell::ShellSettings& settings_;
    std::array<FrameList, kFrameTypes> lists_{};
    int shown_ = kNoType;
    bool auto_ = false;
    Direction direction_ = Direction::Forward;
    int dwell_ = 0;
    int pauses_ = 0;
    int reference_ = kDefaultReference;
    int interval_ = kDefaultInterval;
    bool gpvMode_ = false;
};

} // namespace nephow::display
