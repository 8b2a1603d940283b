// Registration with files loaded ahead on worker threads ("Cpu" above 1) must leave exactly what the
// one-by-one read leaves: the same store byte for byte, the same result lists, questions, reports and
// progress, whatever the switches and whatever goes wrong with the files.
#include "support/ImageFileBytes.h"

#include "imagedata/Registration.h"
#include "platform/BatchUserInterface.h"
#include "platform/ErrorCodes.h"
#include "shell/Settings.h"
#include "shell/files/FileTable.h"
#include "shell/files/PathText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <random>
#include <sstream>

namespace nephow::imagedata {
namespace {

using testing::Bytes;
using testing::ImageSpec;
using testing::TempFolder;

// An image of `ident` starting at 12 December 2026, hour:minute, large enough that its rows compress.
ImageSpec spec(const char* ident, int hour, int minute, int width = 301, int height = 120) {
    ImageSpec s;
    s.identification = ident;
    s.width = width;
    s.height = height;
    s.recordsPerLine = (4 + width * 2 + 255) / 256;
    s.start[4] = s.end[4] = hour;
    s.start[5] = minute;
    s.end[5] = minute + 9;
    // A smooth field with a flat patch and some noise: compressible, but not trivially.
    s.pixel = [](int x, int y) {
        if (x > 200 && y < 40) return std::uint32_t{17};
        const double v = 120 + 60 * std::sin(x / 19.0) * std::cos(y / 13.0) + (x * 7 + y * 13) % 3;
        return static_cast<std::uint32_t>(v);
    };
    return s;
}

// Many kinds of file, good and bad, in one list.
struct MixedList {
    TempFolder dir;
    std::vector<std::string> list;

    void add(const std::string& name, const Bytes& bytes) {
        testing::writeBytes(dir.file(name), bytes);
        list.push_back(dir.file(name));
    }

    MixedList() {
        add("IR1A.DAT", testing::buildImageFile(spec("MTS-IR1", 3, 20)));
        add("VISA.DAT", testing::buildImageFile(spec("MTS-VIS", 3, 20)));
        ImageSpec wide = spec("MTS-IR4", 3, 20, 150, 90);
        wide.bytesPerPixel = 2;
        wide.level2 = 1023;
        wide.calibrationCount = 1024;
        wide.pixel = [](int x, int y) {
            return y == 5 && x < 10 ? std::uint32_t{65535}
                                    : static_cast<std::uint32_t>((x * 5 + y * 3) % 1400);
        };
        add("IR4A.DAT", testing::buildImageFile(wide));
        ImageSpec descending = spec("MTS-IR2", 3, 20);
        descending.descending = true;
        descending.level1 = 10;
        descending.level2 = 240;
        add("IR2A.DAT", testing::buildImageFile(descending));
        ImageSpec old = spec("MTS-WV", 3, 20, 63, 30);
        old.version = "1.0";
        old.recordsPerLine = 1;
        add("WVA.DAT", testing::buildImageFile(old));
        ImageSpec shortFile = spec("MTS-IR1", 4, 20);
        shortFile.linesWritten = 70;
        shortFile.level1 = 5; // the rows the file lacks are counts 0, raised to level1
        shortFile.descending = true;
        add("IR1SHORT.DAT", testing::buildImageFile(shortFile));
        ImageSpec badLine = spec("MTS-IR1", 5, 20);
        badLine.badRecordLine = 33;
        add("IR1BADLINE.DAT", testing::buildImageFile(badLine));
        ImageSpec badCalibration = spec("MTS-VIS", 4, 20);
        badCalibration.calibrationWordDelta = 4;
        add("VISBADCAL.DAT", testing::buildImageFile(badCalibration));
        Bytes noHeader = testing::buildImageFile(spec("MTS-IR1", 6, 20));
        testing::putInt(noHeader, 0, 255);
        add("IR1NOHEAD.DAT", noHeader);
        add("UNKNOWN.DAT", testing::buildImageFile(spec("XYZ-Q9", 3, 20)));
        add("IR1SAME.DAT", testing::buildImageFile(spec("MTS-IR1", 3, 25))); // same nominal time as IR1A
        list.push_back(dir.file("MISSING.DAT"));
        std::filesystem::create_directory(dir.file("SUB"));
        list.push_back(dir.file("SUB"));
        ImageSpec noisy = spec("MTS-IR3", 3, 20);
        noisy.pixel = [](int x, int y) {
            return static_cast<std::uint32_t>((x * 2654435761u + y * 40503u) >> 13);
        };
        add("IR3NOISE.DAT", testing::buildImageFile(noisy)); // rows that do not compress
        // Also read through the SZDD expansion.
        const std::string packed =
            testing::msCompress(dir, "IR1Z.DAT", testing::buildImageFile(spec("MTS-IR1", 7, 20)));
        if (!packed.empty()) list.push_back(packed);
        for (int h = 8; h < 12; ++h)
            add("IR1H" + std::to_string(h) + ".DAT", testing::buildImageFile(spec("MTS-IR1", h, 20)));
    }
};

struct Switches {
    const char* what;
    int cmpr, lzcm, vadj, ignr, date;
};

// Everything a registration leaves, as text, so that a difference shows where it is.
struct Outcome {
    std::vector<std::string> blocks; // name, then the block's bytes in hex
    std::int64_t memory = 0;
    std::string result;
    std::vector<std::string> questions;
    std::vector<int> reported;
    std::vector<std::string> progress;
    std::vector<int> percents;
    int pumps = -1; // compared only where the visible correction does not pump while it waits
    bool operator==(const Outcome&) const = default;
};

std::string hex(const Block& b) {
    static const char* digits = "0123456789abcdef";
    std::string s;
    s.reserve(b.size() * 2);
    for (const std::uint8_t c : b) {
        s += digits[c >> 4];
        s += digits[c & 15];
    }
    return s;
}

Outcome registerWith(const std::vector<std::string>& list, const Switches& sw, int cpu,
                     std::vector<platform::Answer> answers = {}, int interruptAfter = -1) {
    ImageData images;
    images.types.switches().cmpr = sw.cmpr;
    images.types.switches().lzcm = sw.lzcm;
    images.types.switches().vadj = sw.vadj;
    images.types.switches().ignr = sw.ignr;
    images.types.switches().date = sw.date;
    shell::files::FileTable files;
    shell::ShellSettings settings;
    settings.orb.cpu = cpu;
    platform::BatchUserInterface ui;
    ui.scriptAnswers(std::move(answers));
    ui.interruptAfterPolls(interruptAfter);
    const geo::SatellitePosition satellite;
    RegistrationScope scope{images, files, settings, ui, satellite, {}, {}};
    RegistrationResult r;
    registerFiles(scope, RegistrationMode::FileList, list, r);

    Outcome o;
    for (int i = 0; i < images.store.count(); ++i) {
        o.blocks.push_back(images.store.at(i).fullName);
        o.blocks.push_back(hex(images.store.at(i).block));
    }
    o.memory = images.store.memoryTotal();
    std::ostringstream text;
    text << "total " << r.total << " interrupted " << r.interrupted << " stopped " << r.stopped << " code "
         << r.code << " outcome " << r.outcome << "\n";
    for (const RegisteredImage& g : r.registered)
        text << "registered " << shell::files::fileNamePart(g.path) << " " << g.imageType << " "
             << g.blockSize << " " << g.compressed << "\n";
    for (const SkippedFile& s : r.skipped)
        text << "skipped " << shell::files::fileNamePart(s.path) << " " << static_cast<int>(s.reason) << "\n";
    for (const FailedFile& f : r.failed)
        text << "failed " << shell::files::fileNamePart(f.path) << " " << f.code << "\n";
    o.result = text.str();
    o.questions = ui.questions();
    o.reported = ui.reportedCodes();
    o.progress = ui.progressTexts();
    o.percents = ui.percents();
    if (sw.vadj == 0) o.pumps = ui.pumps();
    EXPECT_EQ(files.openCount(), 0) << "a file was left open";
    return o;
}

TEST(RegistrationWorkers, StoreAndReportsDoNotDependOnTheWorkerCount) {
    const MixedList mixed;
    const Switches cases[] = {
        {"plain rows", 0, 1, 0, 1, 1},
        {"LZSS in memory", 1, 1, 0, 1, 1},
        {"run-length in memory", 1, 0, 0, 1, 1},
        {"visible correction, then LZSS", 1, 1, 1, 1, 1},
        {"visible correction, plain rows", 0, 1, 1, 1, 0},
    };
    for (const Switches& sw : cases) {
        SCOPED_TRACE(sw.what);
        const Outcome one = registerWith(mixed.list, sw, 1);
        // The list has good files of every kind: they must be there, or the comparison proves little.
        EXPECT_GE(one.blocks.size() / 2, 11u) << one.result;
        for (const int cpu : {2, 3, 5}) {
            SCOPED_TRACE(cpu);
            const Outcome more = registerWith(mixed.list, sw, cpu);
            EXPECT_EQ(more.result, one.result);
            EXPECT_EQ(more.blocks.size(), one.blocks.size());
            for (std::size_t i = 0; i < std::min(more.blocks.size(), one.blocks.size()); ++i)
                EXPECT_TRUE(more.blocks[i] == one.blocks[i]) << "block " << i / 2 << " differs";
            EXPECT_EQ(more.memory, one.memory);
            EXPECT_EQ(more.questions, one.questions);
            EXPECT_EQ(more.reported, one.reported);
            EXPECT_EQ(more.progress, one.progress);
            EXPECT_EQ(more.percents, one.percents);
            EXPECT_EQ(more.pumps, one.pumps);
        }
    }
}

// The questions asked about damaged files, answered one way or another (retry reads the file again,
// abort ends the registration), come in the same order with the same outcome.
TEST(RegistrationWorkers, QuestionsAndAnswersDoNotDependOnTheWorkerCount) {
    const MixedList mixed;
    using platform::Answer;
    const std::vector<std::vector<Answer>> scripts = {
        {Answer::Ignore, Answer::Retry, Answer::Ignore, Answer::Ignore, Answer::Ignore, Answer::Ignore,
         Answer::Ignore},
        {Answer::Retry, Answer::Ignore, Answer::Abort},
        {},
    };
    const Switches sw{"asking", 1, 1, 0, 0, 1};
    for (std::size_t k = 0; k < scripts.size(); ++k) {
        SCOPED_TRACE(k);
        const Outcome one = registerWith(mixed.list, sw, 1, scripts[k]);
        EXPECT_FALSE(one.questions.empty());
        EXPECT_TRUE(registerWith(mixed.list, sw, 2, scripts[k]) == one);
    }
}

// An interrupt requested while lines are read (after any number of polls), answered yes, stops at the
// same file, keeps the same images and drops the one being read; answered no, it goes on.
TEST(RegistrationWorkers, InterruptsStopAtTheSameLine) {
    const MixedList mixed;
    const Switches sw{"interrupt", 1, 1, 0, 1, 1};
    for (const int polls : {0, 1, 5, 130, 131, 400, 777}) {
        SCOPED_TRACE(polls);
        for (const platform::Answer answer : {platform::Answer::Yes, platform::Answer::No}) {
            const Outcome one = registerWith(mixed.list, sw, 1, {answer}, polls);
            ASSERT_EQ(one.questions.size(), 1u);
            const Outcome two = registerWith(mixed.list, sw, 2, {answer}, polls);
            EXPECT_TRUE(two == one) << one.result << "\n---\n" << two.result;
            const bool stopped = one.result.find("interrupted 1") != std::string::npos;
            EXPECT_EQ(stopped, answer == platform::Answer::Yes);
        }
    }
}

} // namespace
} // namespace nephow::imagedata
