#include "workbench/CaseOpening.h"

#include "cases/CaseText.h"
#include "platform/Encoding.h"
#include "platform/ErrorCodes.h"
#include "platform/UserInterface.h"
#include "workbench/CaseCommands.h"
#include "workbench/Workbench.h"

#include <cstdlib>
#include <limits>

namespace nephow::workbench {

cases::CaseTime nominalCaseTime(const Workbench& wb, const imagedata::ImageFile& image) {
    const imagedata::HeaderTime n =
        imagedata::nominalTime(image.header().start, wb.settings.orb.amin, wb.images.types.switches().e30m);
    return {n.century * 100 + n.year, n.month, n.day, n.hour, n.minute};
}

std::vector<CasePresenter> readPresenterTable(std::string_view text) {
    std::vector<CasePresenter> table;
    for (const cases::TextLine& line : cases::splitLines(text)) {
        const std::string_view t = cases::skipBlanks(line.text);
        if (t.empty() || t.front() == ';' || t.front() == '#') continue;
        const auto key = cases::parseKeyLine(t);
        if (!key || key->key.empty() || key->value.empty() || key->value.front() != '/') continue;
        std::string name(cases::trimTrailingBlanks(key->key));
        table.push_back({std::move(name), key->value});
    }
    return table;
}

std::optional<CasePresenter> presenterFor(const std::string& exec, const std::vector<CasePresenter>& table,
                                          const std::string& programName) {
    std::string_view base = cases::trimTrailingBlanks(cases::skipBlanks(exec));
    if (const std::size_t slash = base.find_last_of("\\/"); slash != std::string_view::npos)
        base.remove_prefix(slash + 1);
    if (const std::size_t dot = base.rfind('.'); dot != std::string_view::npos && dot > 0)
        base = base.substr(0, dot);
    if (base.empty()) return std::nullopt;
    const auto same = [](std::string_view a, std::string_view b) {
        return a.size() == b.size() && cases::startsWithIgnoringCase(a, b);
    };
    if (same(base, programName)) return std::nullopt;
    for (const CasePresenter& p : table)
        if (same(base, p.name)) return p;
    return std::nullopt;
}

std::string missingFilesMessage(const std::vector<std::string>& missing) {
    if (missing.empty()) return {};
    std::string text = "事例のファイルが見つかりません:";
    for (const std::string& name : missing)
        text += "\n" + platform::cp932ToUtf8(name);
    return text;
}

std::string applyCaseSettings(Workbench& wb, const cases::CaseSession& session, const CaseOpenHooks& hooks) {
    cases::CaseSession& s = wb.caseSession;
    const std::string& name = session.file().init.settingsFile;
    if (name.empty()) {
        // The user's own settings file, wherever the settings layer keeps it, comes back in place of a
        // case's; settings that were the user's all along stay as they are in memory.
        if (s.caseSettingsInForce && !wb.settingsPath.empty()) {
            wb.settingsFile.readSettings(wb.settingsPath, true, hooks.charWidth, hooks.charHeight);
            s.caseSettingsInForce = false;
        }
        return {};
    }
    const std::string path = session.findData(name);
    if (path.empty()) return {};
    // What the user set so far is kept as the program's end would keep it, before the case's settings
    // take its place.
    if (!s.caseSettingsInForce && wb.settings.orb.save && !wb.settingsPath.empty())
        wb.settingsFile.saveSettings(wb.settingsPath, true, nullptr);
    if (wb.settingsFile.readSettings(path, true, hooks.charWidth, hooks.charHeight) !=
        shell::LoadResult::Read)
        return {};
    s.caseSettingsInForce = true;
    return path;
}

CaseOpening openCase(Workbench& wb, cases::CaseSession& session, const std::string& path,
                     platform::UserInterface& ui, const CaseOpenHooks& hooks, const std::string* searchPath) {
    CaseOpening out;
    out.code = session.open(path);
    if (out.code < 0) {
        ui.reportError(out.code);
        return out;
    }
    if (searchPath && !searchPath->empty()) session.searchPath = *searchPath;

    // A case made for another presenter goes to it, when this installation knows that presenter: first the
    // program's own end up to its questions (cancelling there cancels the hand-off), then the presenter
    // with the case's path as one argument, then the end. A presenter that cannot be started leaves the
    // case to this program.
    if (const auto presenter = presenterFor(session.file().exec, hooks.presenters);
        presenter && hooks.prepareEnd && hooks.startProgram) {
        if (!hooks.prepareEnd()) {
            session.close();
            out.code = 0;
            out.handOff = HandOff::Cancelled;
            return out;
        }
        if (hooks.startProgram(presenter->program, {path})) {
            session.close();
            out.code = 0;
            out.handOff = HandOff::Started;
            if (hooks.end) hooks.end();
            return out;
        }
    }

    out.settingsFile = applyCaseSettings(wb, session, hooks);
    out.paths = session.resolveImages(&out.missing);
    if (!out.missing.empty() && hooks.tell) hooks.tell(missingFilesMessage(out.missing));
    if (hooks.registerFiles && !out.paths.empty()) out.registered = hooks.registerFiles(out.paths);
    if (out.registered <= 0) {
        session.close();
        out.code = platform::kErrCommentary;
        ui.reportError(out.code);
        return out;
    }
    applyCaseStart(wb, session.file(), ui, hooks);
    return out;
}

void applyCaseStart(Workbench& wb, const cases::CaseFile& c, platform::UserInterface& ui,
                    const CaseOpenHooks& hooks) {
    const cases::CaseInit& in = c.init;
    wb.animation.stopAuto();
    int type = wb.animation.shownType();
    if (in.imageType && *in.imageType < imagedata::kSlotCount &&
        wb.animation.frames(*in.imageType).frameCount() > 0 && *in.imageType != type) {
        if (wb.animation.showType(*in.imageType, false, ui) == 1) type = *in.imageType;
    }
    if (type >= 0 && type < imagedata::kSlotCount) {
        if (in.termStart && in.termEnd) {
            const int a = nearestCaseFrame(wb, type, *in.termStart);
            const int b = nearestCaseFrame(wb, type, *in.termEnd);
            if (a > 0 && b >= a) {
                // The end first when it moves right, so the start never passes it on the way.
                wb.animation.resetAllMarks();
                wb.animation.setMark(type, display::Mark::End, b);
                wb.animation.setMark(type, display::Mark::Start, a);
            }
        }
        if (in.time)
            if (const int f = nearestCaseFrame(wb, type, *in.time); f > 0) wb.animation.selectFrame(f);
    }
    if (in.limit) wb.caseSession.limit = *in.limit;
    if (in.fig >= 0) wb.caseSession.figMode = in.fig;
    if (in.hasZoom && hooks.zoom) {
        // The case writes latitude, longitude of two corners; the stored area is north, west, south, east.
        const double lat0 = in.zoom[0] / 1e4, lon0 = in.zoom[1] / 1e4, lat1 = in.zoom[2] / 1e4,
                     lon1 = in.zoom[3] / 1e4;
        hooks.zoom(display::zoomAreaFromDegrees(std::max(lat0, lat1), std::min(lon0, lon1),
                                                std::min(lat0, lat1), std::max(lon0, lon1)));
    }
    if (in.anim.value_or(false)) wb.animation.startAuto();
    if (hooks.refresh) hooks.refresh();
}

} // namespace nephow::workbench
