#!/usr/bin/python3
"""Runs `nephow-cli info --json` on every fixture of a folder made by tools/imagefixtures.py and compares
what it prints with what the fixture writer expects, field by field.

Usage: image_fixtures_compare.py NEPHOW-CLI FIXTURE-DIR
Exit status 0 when every fixture agrees, 1 otherwise (each difference is printed).
"""
import json
import os
import subprocess
import sys

REL = 1e-5  # 32-bit reals printed with six or more significant digits


def differences(expected, actual, path):
    """Every way `actual` falls short of `expected`: keys missing or different (extra keys are fine)."""
    if isinstance(expected, dict) and "$oneOf" in expected:
        tries = [differences(alt, actual, path) for alt in expected["$oneOf"]]
        if any(not t for t in tries):
            return []
        tried = " | ".join("; ".join(t) for t in tries)
        return ["%s: none of the accepted forms matches: %s" % (path, tried)]
    if isinstance(expected, dict):
        if not isinstance(actual, dict):
            return ["%s: expected an object, got %s" % (path, json.dumps(actual, ensure_ascii=False))]
        out = []
        for key, value in expected.items():
            if key not in actual:
                want = json.dumps(value, ensure_ascii=False)
                out.append("%s.%s: missing (expected %s)" % (path, key, want))
            else:
                out += differences(value, actual[key], "%s.%s" % (path, key))
        return out
    if isinstance(expected, list):
        if not isinstance(actual, list) or len(actual) != len(expected):
            return ["%s: expected %d values, got %s" % (path, len(expected), json.dumps(actual)[:200])]
        out = []
        for i, (e, a) in enumerate(zip(expected, actual)):
            out += differences(e, a, "%s[%d]" % (path, i))
        return out
    # bool before numbers: true must not pass for 1.
    if isinstance(expected, bool) or isinstance(actual, bool):
        return [] if expected is actual else ["%s: expected %s, got %s" % (path, json.dumps(expected),
                                                                              json.dumps(actual))]
    if isinstance(expected, int):
        ok = isinstance(actual, (int, float)) and actual == expected
        return [] if ok else ["%s: expected %d, got %s" % (path, expected, json.dumps(actual))]
    if isinstance(expected, float):
        ok = isinstance(actual, (int, float)) and abs(actual - expected) <= REL * max(1.0, abs(expected))
        return [] if ok else ["%s: expected %.9g, got %s" % (path, expected, json.dumps(actual))]
    return [] if expected == actual else ["%s: expected %s, got %s" % (
        path, json.dumps(expected, ensure_ascii=False), json.dumps(actual, ensure_ascii=False))]


def wants_error(expected):
    return isinstance(expected, dict) and "error" in expected


def check(cli, folder, entry):
    with open(os.path.join(folder, entry["expected"]), encoding="utf-8") as f:
        expected = json.load(f)
    command = [cli, "info", os.path.join(folder, entry["file"]), "--json"] + entry["args"]
    try:
        run = subprocess.run(command, capture_output=True, timeout=60)
    except subprocess.TimeoutExpired:
        return ["did not finish within 60 s"]
    out = run.stdout.decode("utf-8", "replace")
    err = run.stderr.decode("utf-8", "replace")
    problems = []
    if "Sanitizer" in err or "runtime error" in err:
        problems.append("sanitizer report:\n" + err[:3000])
    # The JSON goes to stdout; a failure may also come as JSON on stderr.
    document = None
    for text in (out, err):
        try:
            document = json.loads(text)
            break
        except ValueError:
            pass
    if document is None:
        return problems + ["no JSON (exit %d): stdout %r stderr %r" % (run.returncode, out[:300], err[:300])]
    problems += differences(expected, document, "$")
    # The exit status follows the form that was printed: 2 for an error, 0 otherwise.
    status = 2 if "error" in document else 0
    alternatives = expected["$oneOf"] if "$oneOf" in expected else [expected]
    if all(wants_error(a) != (status == 2) for a in alternatives):
        problems.append("printed %s where %s was expected" % (
            "an error" if status == 2 else "an image", "an image" if status == 2 else "an error"))
    if run.returncode != status:
        problems.append("exit status %d, expected %d" % (run.returncode, status))
    return problems


def main(argv):
    cli, folder = argv[1], argv[2]
    with open(os.path.join(folder, "fixtures.json"), encoding="utf-8") as f:
        manifest = json.load(f)
    if len(manifest) < 50:
        print("FAIL: only %d fixtures listed" % len(manifest))
        return 1
    failed = 0
    for entry in manifest:
        problems = check(cli, folder, entry)
        if problems:
            failed += 1
            print("FAIL %s %s" % (entry["file"], " ".join(entry["args"])))
            for p in problems:
                print("    " + p)
    print("%d of %d fixtures agree" % (len(manifest) - failed, len(manifest)))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
