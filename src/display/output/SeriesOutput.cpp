#include "display/output/SeriesOutput.h"

#include "display/output/PictureKinds.h"

#include "imagedata/ImageFile.h"
#include "platform/ErrorCodes.h"
#include "platform/UserInterface.h"
#include "shell/LongOperation.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace nephow::display::output {

std::string keptFileName(const imagedata::ImageFile& image) {
    if (!image.fullName.empty()) return image.fullName;
    if (image.block.size() < imagedata::kOffFileName + 32) return {};
    const char* field = reinterpret_cast<const char*>(image.data() + imagedata::kOffFileName);
    return std::string(field, strnlen(field, 32));
}

std::string seriesFileName(int kind, const imagedata::ImageFile& image, const std::string& shortName,
                           int amin, bool halfHours, const std::string& extension) {
    std::string name(1, pictureKindDigit(kind));
    const std::string kept = keptFileName(image);
    if (!kept.empty()) return name + kept + "." + extension;
    const imagedata::HeaderTime t = imagedata::nominalTime(image.header().start, amin, halfHours);
    char stamp[48];
    std::snprintf(stamp, sizeof stamp, "%4d%02d%02d%02d%02d", t.century * 100 + t.year, t.month, t.day,
                  t.hour, t.minute);
    return name + shortName + stamp + "." + extension;
}

std::string seriesHeadline(int frames) {
    char text[128];
    std::snprintf(text, sizeof text, kSeriesHeadlineFormat, frames);
    return text;
}

std::string seriesProgressLine(const std::string& name) {
    const std::string format = kSeriesLineFormat;
    const std::size_t at = format.find("%s");
    return format.substr(0, at) + name + format.substr(at + 2);
}

std::vector<int> seriesFrames(Animation& animation) {
    std::vector<int> frames;
    const int type = animation.shownType();
    if (type == kNoType || animation.frames(type).frameCount() == 0) return frames;
    const FrameList& l = animation.frames(type);
    animation.selectFrame(l.startMark);
    const int first = l.currentFrame;
    frames.push_back(first);
    // Forward steps wrap from the end mark to the start mark: the loop is over when a step goes back.
    for (int f = first;;) {
        const int next = animation.stepFrame(1);
        if (next <= f) break;
        frames.push_back(next);
        f = next;
    }
    animation.selectFrame(l.startMark);
    return frames;
}

namespace {

// The files of the series written on worker threads. The renderer hands pictures over in frame order; at
// most `depth` wait. Each worker takes the oldest picture waiting, so with several workers files are
// encoded side by side. The first failed write stops the writers: what was queued after it is dropped,
// and a later frame another worker finished meanwhile is removed again, so the files left are those a
// one-by-one loop would have written.
class SeriesWriter {
public:
    SeriesWriter(const PictureWriter& write, int workers, int depth)
        : write_(write), depth_(std::max(depth, 1)) {
        for (int i = 0; i < std::max(workers, 1); ++i)
            workers_.emplace_back([this] { run(); });
    }
    ~SeriesWriter() { close(); }
    SeriesWriter(const SeriesWriter&) = delete;
    SeriesWriter& operator=(const SeriesWriter&) = delete;

    // Queues a picture, waiting while the queue is full. False when a write failed already (nothing
    // is queued then).
    bool push(std::string path, Picture picture) {
        std::unique_lock lock(mutex_);
        room_.wait(lock, [this] { return failed_ != 0 || static_cast<int>(jobs_.size()) < depth_; });
        if (failed_ != 0) return false;
        jobs_.push_back({next_++, std::move(path), std::move(picture)});
        work_.notify_one();
        return true;
    }
    // Holds the writers before their next file (while a question is asked) or lets them go on.
    void setPaused(bool paused) {
        std::lock_guard lock(mutex_);
        paused_ = paused;
        work_.notify_all();
    }
    // Writes what is queued and ends the workers.
    void close() {
        {
            std::lock_guard lock(mutex_);
            if (closing_) return;
            closing_ = true;
            paused_ = false;
            work_.notify_all();
        }
        for (std::thread& t : workers_)
            t.join();
        std::sort(written_.begin(), written_.end());
        if (failed_ == 0) return;
        // Frames after the failed one that another worker finished first do not stay.
        for (const auto& [seq, path] : written_)
            if (seq > failedSeq_) std::remove(path.c_str());
        std::erase_if(written_, [this](const auto& w) { return w.first > failedSeq_; });
    }
    int failedCode() const {
        std::lock_guard lock(mutex_);
        return failed_;
    }
    // The files written, in frame order (after close()).
    std::vector<std::string> written() const {
        std::lock_guard lock(mutex_);
        std::vector<std::string> out;
        for (const auto& w : written_)
            out.push_back(w.second);
        return out;
    }

private:
    struct Job {
        long long seq = 0;
        std::string path;
        Picture picture;
    };

    void run() {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(mutex_);
                work_.wait(lock, [this] {
                    return failed_ != 0 || (!paused_ && !jobs_.empty()) || (closing_ && jobs_.empty());
                });
                if (failed_ != 0 || jobs_.empty()) return;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            const int r = write_(job.path, job.picture);
            std::lock_guard lock(mutex_);
            if (r == 1) {
                written_.emplace_back(job.seq, std::move(job.path));
            } else if (failed_ == 0 || job.seq < failedSeq_) {
                // The earliest failed frame counts: it is where a one-by-one loop would have stopped.
                failed_ = r < 0 ? r : platform::kErrCannotSave;
                failedSeq_ = job.seq;
                jobs_.clear();
                work_.notify_all();
            }
            room_.notify_all();
        }
    }

    const PictureWriter& write_;
    const int depth_;
    mutable std::mutex mutex_;
    std::condition_variable work_, room_;
    std::deque<Job> jobs_;
    std::vector<std::pair<long long, std::string>> written_;
    long long next_ = 0;
    int failed_ = 0;
    long long failedSeq_ = 0;
    bool paused_ = false;
    bool closing_ = false;
    std::vector<std::thread> workers_;
};

} // namespace

SeriesOutcome writeFrameSeries(Animation& animation, const imagedata::ImageData& images, int amin,
                               const SeriesRequest& request, const PictureRenderer& render,
                               const PictureWriter& write, platform::UserInterface& ui) {
    SeriesOutcome out;
    const int type = animation.shownType();
    animation.stopAuto();
    if (type == kNoType || animation.frames(type).frameCount() == 0) {
        out.code = platform::kErrNoSuchImage;
        return out;
    }
    const FrameList& list = animation.frames(type);
    out.framesBetweenMarks = list.endMark - list.startMark + 1;
    const std::vector<int> frames = seriesFrames(animation);
    out.visited = static_cast<int>(frames.size());

    std::string folder = request.folder;
    if (!folder.empty() && folder.back() != '/') folder += '/';
    const std::string& shortName = images.types.slot(type).name;
    const bool halfHours = images.types.switches().e30m != 0;

    shell::LongOperation op(ui, kSeriesInterruptQuestion);
    op.begin(seriesHeadline(out.framesBetweenMarks));

    std::optional<SeriesWriter> worker;
    if (request.pipelined) {
        const int writers = request.writers > 0
                                ? request.writers
                                : std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
        worker.emplace(write, writers, request.queueDepth > 0 ? request.queueDepth : writers + 1);
        op.setPauseHook([&worker](bool paused) { worker->setPaused(paused); });
    }

    int failure = 0;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const int frame = frames[i];
        // The current frame steps with the series so that the view follows it.
        if (i > 0) animation.stepFrame(1);
        const int index = animation.storeIndexOf(type, frame);
        if (index < 0) break;
        const std::string name = seriesFileName(request.kind, images.store.at(index), shortName, amin,
                                                halfHours, request.extension);
        const std::string path = folder + name;
        if (worker && worker->failedCode() != 0) break;
        if (!op.step(static_cast<long long>(i), static_cast<long long>(frames.size()),
                     seriesProgressLine(path)))
            break;
        Picture picture;
        const int r = render(type, frame, index, picture);
        if (r == 0) continue;
        if (r != 1) {
            failure = r;
            break;
        }
        if (worker) {
            if (!worker->push(path, std::move(picture))) break;
        } else {
            const int w = write(path, picture);
            if (w != 1) {
                failure = w < 0 ? w : platform::kErrCannotSave;
                break;
            }
            out.written.push_back(path);
        }
    }
    if (worker) {
        worker->close();
        out.written = worker->written();
        if (failure == 0) failure = worker->failedCode();
    }
    if (failure != 0) ui.reportError(failure);

    const bool completed = failure == 0 && !op.interrupted();
    out.code = failure != 0 ? failure : (completed ? 1 : 0);
    out.interrupted = !completed;
    if (completed) ui.setProgress(100);
    // A failed save ends the series as interrupted: the outcome never says "完了" over a missing file.
    out.outcomeLine = shell::LongOperation::outcomeText(kSeriesOutcomeFormat, out.interrupted);
    op.finish(out.outcomeLine, shell::kOutcomeCloseDelayMs);
    return out;
}

} // namespace nephow::display::output
