// nephow-cli case --write-new OUT [--ini FILE] FILE|DIR ...: the files registered as `register` does it,
// then a new case written from them (the animation ranges, the model runs valid at each hour).
// nephow-cli case FILE [--json]: what the reader makes of a case file (".ATC") or a case index (".IDX"):
// title, presenter, terms file, folders, the image and model-grid files by time, the start state, the
// text blocks with their time labels and commands, and each line it could not use with the reason.
// nephow-cli case FILE --text TIME [--stripped] [--summary] [--pdf OUT [--size POINTS]]: the explanation
// the "画像解説" pane shows for a frame of nominal time TIME (a case time label): the lines of its block
// from the first text line on, command lines left out, as written or (--stripped) without markup;
// --summary as while animating; --pdf prints it as the window's "印刷" does, onto a PDF file. Exit status 1
// with "該当の解説文がありません" when no block belongs to that time.
// Exit status 1 when the case's image list is invalid ("解説データが異常です") or the index is
// ("事例データが異常です"), 2 for a file that cannot be read.
#include "CommandWorkbench.h"
#include "Commands.h"
#include "Json.h"

#include "cases/CaseFile.h"
#include "cases/CaseIndex.h"
#include "cases/CaseLayout.h"
#include "cases/CaseSelection.h"
#include "cases/Explanation.h"
#include "cases/ui/ExplanationRenderer.h"
#include "platform/BatchUserInterface.h"
#include "platform/Encoding.h"
#include "platform/ErrorCodes.h"
#include "platform/FileIo.h"
#include "shell/files/AtomicWrite.h"
#include "workbench/CaseWriting.h"
#include "workbench/Startup.h"
#include "workbench/Workbench.h"

#include <QGuiApplication>
#include <QPrinter>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using namespace nephow;
using cli::jsonCp932;
using cli::jsonString;

// An unset time becomes null; a set one becomes its case time label.
std::string timeJson(const std::optional<cases::CaseTime>& t) {
    return t ? jsonString(cases::formatTimeLabel(*t, false)) : std::string("null");
}

// A tri-state flag: unset becomes null rather than false.
std::string flagJson(const std::optional<bool>& b) {
    return b ? (*b ? "true" : "false") : "null";
}

// A compact array with no spaces; an empty list gives [].
std::string listJson(const std::vector<std::string>& v) {
    std::string out = "[";
    for (std::size_t i = 0; i < v.size(); ++i)
        out += (i ? "," : "") + jsonCp932(v[i]);
    return out + "]";
}

// The block's text is its stripped form; only command items are listed, each with its keyword when
// its parse succeeded, otherwise null.
std::string blockJson(const cases::TextBlock& b) {
    std::string out = "{\"line\":" + std::to_string(b.line) + ",\"label\":" + jsonCp932(b.label) +
                      ",\"time\":" + timeJson(b.time) + ",\"text\":" + jsonCp932(cases::strippedText(b)) +
                      ",\"commands\":[";
    // first decides where commas go, because skipped non-command items make the loop position
    // unusable for that.
    bool first = true;
    for (const cases::TextItem& item : b.items) {
        if (!item.command) continue;
        out += std::string(first ? "" : ",") + "{\"line\":" + std::to_string(item.line) +
               ",\"group\":" + std::to_string(item.group) + ",\"text\":" + jsonCp932(item.text);
        out +=
            std::string(",\"keyword\":") +
            (item.parsed && item.parsed->ok ? jsonString(drawing::keywordName(item.parsed->command.keyword))
                                            : std::string("null"));
        out += "}";
        first = false;
    }
    return out + "]}";
}

// The init and text sections become null when the case has none, so a reader can tell an absent
// section from an empty one.
std::string caseJson(const cases::CaseFile& c) {
    const cases::CaseInit& in = c.init;
    std::string out = "{\"title\":" + jsonCp932(c.title) + ",\"exec\":" + jsonCp932(c.exec) +
                      ",\"note\":" + jsonCp932(c.note) +
                      ",\"subdirs\":{\"image\":" + listJson(c.imageFolders) +
                      ",\"data\":" + listJson(c.dataFolders) + "},";
    // The message and error fields are filled only for an invalid image list and are null
    // otherwise.
    out +=
        "\"images\":{\"valid\":" + std::string(c.images.valid ? "true" : "false") + ",\"message\":" +
        (c.images.valid ? std::string("null") : jsonString(platform::errorText(platform::kErrCommentary))) +
        ",\"count\":" + std::to_string(c.images.count) + ",\"types\":" + listJson(c.images.headerList) +
        ",\"error\":" + (c.images.valid ? std::string("null") : jsonString(c.images.error)) + ",\"times\":[";
    for (std::size_t i = 0; i < c.images.times.size(); ++i) {
        const cases::ImageTime& t = c.images.times[i];
        out += std::string(i ? "," : "") + "{\"line\":" + std::to_string(t.line) +
               ",\"label\":" + jsonCp932(t.label) + ",\"time\":" + timeJson(t.time) +
               ",\"files\":" + listJson(t.files) + "}";
    }
    out += "]},\"init\":";
    if (!c.hasInit) {
        out += "null";
    } else {
        out += std::string("{\"image\":") +
               (in.imageType ? jsonString(cases::caseTypeName(*in.imageType)) : "null") +
               ",\"time\":" + timeJson(in.time) + ",\"anim\":" + flagJson(in.anim) +
               ",\"text\":" + flagJson(in.text) + ",\"mark\":" + flagJson(in.mark) +
               ",\"bmp\":" + flagJson(in.bmp) + ",\"talk\":" + flagJson(in.talk) +
               ",\"summary\":" + flagJson(in.summary) + ",\"mini\":" + flagJson(in.mini) +
               ",\"font\":" + std::to_string(in.font) + ",\"file\":" + jsonCp932(in.settingsFile) +
               ",\"limit\":" + timeJson(in.limit) + ",\"term\":" +
               (in.termStart ? "[" + timeJson(in.termStart) + "," + timeJson(in.termEnd) + "]"
                             : std::string("null")) +
               ",\"zoom\":";
        // Zoom values are held scaled by 10000 and printed with four decimals, so 12345 becomes
        // 1.2345.
        if (in.hasZoom) {
            char buf[128];
            std::snprintf(buf, sizeof buf, "[%.4f,%.4f,%.4f,%.4f]", in.zoom[0] / 1e4, in.zoom[1] / 1e4,
                          in.zoom[2] / 1e4, in.zoom[3] / 1e4);
            out += buf;
        } else {
            out += "null";
        }
        // A negative figure number is printed as null.
        out += ",\"fig\":" + (in.fig >= 0 ? std::to_string(in.fig) : std::string("null")) + "}";
    }
    out += ",\"text\":";
    if (!c.hasText) {
        out += "null";
    } else {
        out += "{\"ended\":" + std::string(c.textEnded ? "true" : "false") +
               ",\"summary\":" + blockJson(c.summary) + ",\"blocks\":[";
        for (std::size_t i = 0; i < c.blocks.size(); ++i)
            out += (i ? "," : "") + blockJson(c.blocks[i]);
        out += "]}";
    }
    out += ",\"rejected\":[";
    for (std::size_t i = 0; i < c.rejected.size(); ++i)
        out += std::string(i ? "," : "") + "{\"line\":" + std::to_string(c.rejected[i].line) +
               ",\"reason\":" + jsonCp932(c.rejected[i].reason) + "}";
    return out + "]}";
}

// Registers the listed files into a fresh workbench and writes a new case from it. Returns 2 for
// any argument it cannot use, so runCase can print the usage line.
int writeNew(int argc, char** argv) {
    std::string out, ini;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--write-new" && i + 1 < argc)
            out = argv[++i];
        else if (a == "--ini" && i + 1 < argc)
            ini = argv[++i];
        else if (!a.empty() && a[0] != '-')
            files.push_back(a);
        else
            return 2;
    }
    if (out.empty() || files.empty()) return 2;
    workbench::Workbench wb;
    // Messages from registration go to stderr, one per line.
    platform::BatchUserInterface ui(
        [](const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); });
    // A settings failure is reported against the settings path, before any file is registered.
    if (!cli::readSettingsFile(wb, ui, ini))
        return cli::reportFailure("case", false, platform::kErrFileInvalid, ini);
    imagedata::RegistrationScope scope = cli::registrationScope(wb, ui);
    imagedata::RegistrationResult result;
    imagedata::registerFiles(scope, imagedata::RegistrationMode::FileList, files, result);
    // A negative code from registration fails the command and is reported against the first listed
    // file.
    if (result.code < 0) return cli::reportFailure("case", false, result.code, files.front());
    // The animation is updated from the registered images before newCaseInput reads the workbench,
    // so the case's ranges and model runs come from those images.
    wb.animation.imagesChanged(ui);
    const std::string text = cases::writeNewCase(workbench::newCaseInput(wb));
    // Through the atomic save: a full disk or a kill leaves the case that was there whole.
    if (!shell::files::saveWithRetry(out, text, &ui))
        return cli::reportFailure("case", false, platform::kErrCannotSave, out);
    return 0;
}

// The explanation shown at a time (see the file's comment).
int printExplanation(const std::string& path, const std::string& label, bool stripped, bool summary,
                     const std::string& pdf, int points) {
    // A label that does not parse is accepted only with --summary, which passes the missing time
    // on to explanationBlock.
    const auto time = cases::parseTimeLabel(label);
    if (!time && !summary) {
        std::fprintf(stderr, "nephow-cli case: %s is not a time label\n", label.c_str());
        return 2;
    }
    std::string bytes;
    if (platform::readFileBytes(path, bytes) != platform::ReadStatus::Ok)
        return cli::reportFailure("case", false, platform::kErrFileNotFound, path);
    const cases::CaseFile c = cases::parseCaseFile(bytes);
    // Null when no block belongs to the time, which gives exit status 1 with the fixed message.
    const cases::TextBlock* block = cases::explanationBlock(c, time, summary);
    if (!block) {
        std::fprintf(stderr, "nephow-cli case: %s: %s\n", path.c_str(), cases::kNoExplanationText);
        return 1;
    }
    if (!pdf.empty()) {
        // Without a chosen Qt platform the offscreen one is used, so the PDF can be made with no
        // display; the application object is created before the printer.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        int qtArgc = 1;
        char qtName[] = "nephow-cli";
        char* qtArgv[] = {qtName, nullptr};
        QGuiApplication app(qtArgc, qtArgv);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromLocal8Bit(pdf.c_str()));
        // The printer uses default print settings; only a result of 1 counts as success.
        const int r = cases::ui::printBlock(printer, *block, points, shell::PrnSetup{});
        if (r != 1) return cli::reportFailure("case", false, r, pdf);
        return 0;
    }
    std::string out;
    // Stripped text comes from shownStrippedText; otherwise the shown items are joined with CRLF,
    // as the case text stores them, and then converted from CP932.
    if (stripped) {
        out = cases::shownStrippedText(*block);
    } else {
        for (const cases::TextItem* item : cases::shownItems(*block))
            out += item->text + "\r\n";
    }
    // Lines end in LF on the terminal.
    std::string text = platform::cp932ToUtf8(out);
    std::string lf;
    lf.reserve(text.size());
    // Every carriage return is dropped, not only those before a line feed.
    for (const char ch : text)
        if (ch != '\r') lf += ch;
    std::fputs(lf.c_str(), stdout);
    return 0;
}

} // namespace

int runCase(int argc, char** argv) {
    // --write-new anywhere on the line selects writing before any other parsing.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--write-new") == 0) {
            const int r = writeNew(argc, argv);
            if (r == 2 && argc > 0)
                std::fprintf(stderr, "usage: nephow-cli case --write-new OUT [--ini FILE] FILE|DIR ...\n");
            return r;
        }
    {
        std::string path, label, pdf;
        bool text = false, stripped = false, summary = false;
        int points = 12;
        // Arguments this pass does not know are ignored, because the listing mode below parses the
        // line again.
        for (int i = 1; i < argc; ++i) {
            if (std::strcmp(argv[i], "--text") == 0 && i + 1 < argc) {
                text = true;
                label = argv[++i];
            } else if (std::strcmp(argv[i], "--pdf") == 0 && i + 1 < argc) {
                pdf = argv[++i];
            } else if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc) {
                // atoi gives 0 for a non-number, which the range check below turns into 12.
                points = std::atoi(argv[++i]);
            } else if (std::strcmp(argv[i], "--stripped") == 0) {
                stripped = true;
            } else if (std::strcmp(argv[i], "--summary") == 0) {
                summary = true;
            } else if (path.empty() && argv[i][0] != '-') {
                path = argv[i];
            }
        }
        if (text) {
            if (path.empty()) {
                std::fprintf(stderr, "usage: nephow-cli case FILE.ATC --text TIME [--stripped] [--summary] "
                                     "[--pdf OUT [--size POINTS]]\n");
                return 2;
            }
            // Sizes outside 8 to 40 points fall back to 12.
            if (points < 8 || points > 40) points = 12;
            return printExplanation(path, label, stripped, summary, pdf, points);
        }
    }
    std::string path;
    bool json = false;
    // Here any flag other than --json, or a second file name, is a usage error.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--json") == 0)
            json = true;
        else if (path.empty() && argv[i][0] != '-')
            path = argv[i];
        else {
            std::fprintf(stderr, "usage: nephow-cli case FILE.ATC|FILE.IDX [--json]\n");
            return 2;
        }
    }
    if (path.empty()) {
        std::fprintf(stderr, "usage: nephow-cli case FILE.ATC|FILE.IDX [--json]\n");
        return 2;
    }
    std::string bytes;
    if (platform::readFileBytes(path, bytes) != platform::ReadStatus::Ok)
        return cli::reportFailure("case", json, platform::kErrFileNotFound, path);
    // Whether the file is read as an index or as a case is decided from its path alone.
    if (cases::casePathKind(path) == cases::CasePathKind::Index) {
        std::string why;
        // why receives the reason the index was refused, and it is printed alongside the fixed
        // message.
        const auto index = cases::parseCaseIndex(bytes, &why);
        if (!index) {
            const char* message = platform::errorText(platform::kErrCaseData);
            if (json)
                std::printf("{\"valid\":false,\"message\":%s,\"reason\":%s}\n", jsonString(message).c_str(),
                            jsonString(why).c_str());
            else
                std::fprintf(stderr, "nephow-cli case: %s: %s (%s)\n", path.c_str(), message, why.c_str());
            return 1;
        }
        if (json) {
            std::string out = "{\"valid\":true,\"entries\":[";
            for (std::size_t i = 0; i < index->entries.size(); ++i)
                out += std::string(i ? "," : "") + "{\"file\":" + jsonCp932(index->entries[i].file) +
                       ",\"title\":" + jsonCp932(index->entries[i].title) + "}";
            std::printf("%s]}\n", out.c_str());
        } else {
            // The text form prints one line per entry, the file and title converted to UTF-8 and
            // separated by a tab.
            for (const cases::IndexEntry& e : index->entries)
                std::printf("%s\t%s\n", platform::cp932ToUtf8(e.file).c_str(),
                            platform::cp932ToUtf8(e.title).c_str());
        }
        return 0;
    }
    // The case is parsed and listed even when its image list is invalid, so exit status 1 still
    // comes with the full output.
    const cases::CaseFile c = cases::parseCaseFile(bytes);
    if (json) {
        std::printf("%s\n", caseJson(c).c_str());
    } else {
        std::printf(
            "title\t%s\nexec\t%s\nnote\t%s\nimages\t%d lines, %zu files%s\nblocks\t%zu\nrejected\t%zu\n",
            platform::cp932ToUtf8(c.title).c_str(), platform::cp932ToUtf8(c.exec).c_str(),
            platform::cp932ToUtf8(c.note).c_str(), c.images.count, c.images.files().size(),
            c.images.valid ? "" : " (invalid)", c.blocks.size(), c.rejected.size());
        for (const cases::Rejected& r : c.rejected)
            std::printf("line %d\t%s\n", r.line, platform::cp932ToUtf8(r.reason).c_str());
    }
    // JSON output already carries the error in its images section, so the stderr line is printed
    // only for the text form.
    if (!c.images.valid) {
        if (!json)
            std::fprintf(stderr, "nephow-cli case: %s: %s (%s)\n", path.c_str(),
                         platform::errorText(platform::kErrCommentary), c.images.error.c_str());
        return 1;
    }
    return 0;
}
