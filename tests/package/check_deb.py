#!/usr/bin/env python3
"""Checks the Debian package as a user would meet it once installed.

Unpacks the package into a temporary root (dpkg -x) and checks that the installed zelk runs
and reports the package's version, that the three shells' completion scripts are where the
shells look and are what `zelk completion` writes, that every manual page renders without
warnings and that zelk.1 and zelk-runs.1 list exactly the flags that --help lists (the pages
add the words a flag takes), that the licence is the package's copyright notice and that
lintian finds no error.

    check_deb.py --deb zelk_1.0.0_amd64.deb --license LICENSE
    check_deb.py --cpack-config build/CPackConfig.cmake --license LICENSE   (builds it first)
"""

import argparse
import gzip
import os
import re
import subprocess
import sys
import tempfile
from pathlib import Path

COMPLETIONS = {
    "bash": "usr/share/bash-completion/completions/zelk",
    "zsh": "usr/share/zsh/vendor-completions/_zelk",
    "fish": "usr/share/fish/vendor_completions.d/zelk.fish",
}
MAN_DIR = "usr/share/man/man1"
# Pages whose options are compared with the command's --help: the root and a report.
PAGES_AGAINST_HELP = {"zelk.1.gz": [], "zelk-runs.1.gz": ["runs"]}

failures = []


def fail(message):
    failures.append(message)
    print(f"FAIL: {message}", file=sys.stderr)


def run(command, env=None, check=True):
    result = subprocess.run(command, capture_output=True, text=True, env=env, timeout=120)
    if check and result.returncode != 0:
        raise SystemExit(f"{' '.join(map(str, command))} failed ({result.returncode}): "
                         f"{result.stderr.strip()}")
    return result


def build_package(cpack_config, out_dir):
    run(["cpack", "--config", cpack_config, "-B", out_dir])
    debs = sorted(Path(out_dir).glob("*.deb"))
    if len(debs) != 1:
        raise SystemExit(f"cpack wrote {len(debs)} packages into {out_dir}, expected one")
    return debs[0]


def help_flags(help_text):
    """The Flags block of a help text as (names, description) pairs."""
    flags = []
    block = help_text.split("\nFlags:\n", 1)
    if len(block) < 2:
        return flags
    for line in block[1].splitlines():
        if not line.startswith("  "):
            break
        names, description = re.split(r" {3,}", line.strip(), maxsplit=1)
        flags.append((names, description))
    return flags


# Where man starts the text of a tagged paragraph: the section's indent of 7, then 7 more.
DESCRIPTION_COLUMN = 14
# The line a page adds under the help text of a flag with known words.
OFFERED_WORDS = re.compile(r" (One of|A comma-separated list of): .*$")


def rendered_flags(page_text):
    """The OPTIONS section of a page as man rendered it, as (names, description) pairs."""
    section = re.search(r"^OPTIONS\n(.*?)(?=^\S|\Z)", page_text, re.M | re.S)
    if not section:
        return []
    lines = [line for line in section.group(1).splitlines() if line.strip()]
    flags = []
    for number, line in enumerate(lines):
        indent = len(line) - len(line.lstrip())
        if flags and indent > 7:
            names, description = flags[-1]
            flags[-1] = (names, f"{description} {line.strip()}".strip())
            continue
        following = lines[number + 1] if number + 1 < len(lines) else ""
        if (len(following) - len(following.lstrip()) > 7
                and not OFFERED_WORDS.match(" " + following.strip())):
            flags.append((line.strip(), ""))
        else:
            # A tag narrower than the paragraph's indent ("--json") shares its line with the
            # description, which starts at the indented column.
            flags.append((line[:DESCRIPTION_COLUMN].strip(), line[DESCRIPTION_COLUMN:].strip()))
    # The words a flag takes follow its help text on the page only.
    return [(names, OFFERED_WORDS.sub("", description)) for names, description in flags]


def render(page, env):
    # A wide page so that no description wraps; warnings from groff come on stderr.
    result = run(["man", "--warnings", "-l", str(page)], env=dict(env, MANWIDTH="250"))
    if result.stderr.strip():
        fail(f"{page.name} renders with warnings: {result.stderr.strip()}")
    return result.stdout


def check(deb, license_file):
    if not re.fullmatch(r"zelk_[0-9][0-9A-Za-z.+~]*_amd64\.deb", deb.name):
        fail(f"package file name {deb.name} is not zelk_<version>_amd64.deb")
    fields = {field: run(["dpkg-deb", "--field", str(deb), field]).stdout.strip()
              for field in ("Package", "Version", "Depends", "Maintainer", "Description")}
    for field, value in fields.items():
        if not value:
            fail(f"control field {field} is empty")
    for library in ("libc6", "libcurl4"):
        if not re.search(rf"\b{library}\b", fields["Depends"]):
            fail(f"Depends does not name {library}: {fields['Depends']}")

    with tempfile.TemporaryDirectory() as tmp:
        root = Path(tmp) / "root"
        run(["dpkg", "-x", str(deb), str(root)])
        home = Path(tmp) / "home"
        home.mkdir()
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": str(home),
               "XDG_CONFIG_HOME": str(home / ".config"), "LANG": "C.UTF-8", "LC_ALL": "C.UTF-8"}
        zelk = root / "usr/bin/zelk"

        version = run([zelk, "--version"], env=env).stdout
        if version != f"zelk version v{fields['Version']}\n":
            fail(f"zelk --version printed {version!r} for package version {fields['Version']}")

        for shell, path in COMPLETIONS.items():
            installed = root / path
            if not installed.is_file():
                fail(f"no {shell} completion at /{path}")
                continue
            if installed.read_text() != run([zelk, "completion", shell], env=env).stdout:
                fail(f"/{path} is not what `zelk completion {shell}` writes")

        pages = sorted((root / MAN_DIR).glob("*.1.gz"))
        if not pages:
            fail(f"no manual pages in /{MAN_DIR}")
        for page in pages:
            with gzip.open(page, "rt") as text:
                if not text.read().startswith(".TH "):
                    fail(f"{page.name} is not a manual page")
            rendered = render(page, env)
            if page.name in PAGES_AGAINST_HELP:
                words = PAGES_AGAINST_HELP[page.name]
                want = help_flags(run([zelk, *words, "--help"], env=env).stdout)
                got = rendered_flags(rendered)
                if not want or got != want:
                    fail(f"{page.name} lists the flags {got}, --help lists {want}")
        for name in PAGES_AGAINST_HELP:
            if not (root / MAN_DIR / name).is_file():
                fail(f"no manual page {name}")

        copyright_file = root / "usr/share/doc/zelk/copyright"
        if not copyright_file.is_file() or copyright_file.read_text() != license_file.read_text():
            fail("/usr/share/doc/zelk/copyright is not the licence")

    lintian = run(["lintian", "--fail-on", "error", str(deb)], check=False)
    if lintian.returncode != 0:
        fail(f"lintian reports errors:\n{lintian.stdout}{lintian.stderr}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    source = parser.add_mutually_exclusive_group(required=True)
    source.add_argument("--deb", type=Path, help="the package to check")
    source.add_argument("--cpack-config", help="build the package with this CPack configuration")
    parser.add_argument("--license", type=Path, required=True, help="the project's LICENSE")
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as out_dir:
        deb = args.deb or build_package(args.cpack_config, out_dir)
        check(deb, args.license)
    if failures:
        return 1
    print(f"{deb.name}: installed files, version, completion, manual and lintian checked")
    return 0


if __name__ == "__main__":
    sys.exit(main())
