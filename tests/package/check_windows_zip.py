#!/usr/bin/env python3
"""Checks the Windows release as a Windows user would meet it.

Packages a built zelk.exe with packaging/windows/package_zip.py (into a temporary folder, or
the one --out names, where it stays), then checks that the zip holds exactly zelk.exe, LICENSE and README.txt; that its zelk.exe is under
10 MB, carries no debug information but a debug link to zelk.exe.debug (which has it), imports
no MinGW DLL, runs under wine and reports the version; that it has its icon, its version
information and its application manifest (UTF-8 code page, long paths, Windows 10/11); and
that the Scoop manifest (JSON) and the WinGet manifest (YAML) read back and carry the zip's
address and its real SHA-256.

    check_windows_zip.py --exe build-windows/zelk.exe --version v1.2.3 --license LICENSE
    check_windows_zip.py ... --out dist --url https://example.org/zelk/v1.2.3
"""

import argparse
import hashlib
import json
import re
import struct
import subprocess
import sys
import tempfile
import zipfile
import zlib
from pathlib import Path

import yaml

PACKAGER = Path(__file__).resolve().parents[2] / "packaging/windows/package_zip.py"
MAX_EXE_BYTES = 10 * 1024 * 1024
RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24
WINDOWS_10_AND_11 = "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"

failures = []


def fail(message):
    failures.append(message)
    print(f"FAIL: {message}", file=sys.stderr)


def check(condition, message):
    if not condition:
        fail(message)


def run(command, **options):
    result = subprocess.run(command, capture_output=True, timeout=120, **options)
    if result.returncode != 0:
        raise SystemExit(f"{' '.join(map(str, command))} failed ({result.returncode}): "
                         f"{result.stderr.decode(errors='replace').strip()}")
    return result.stdout.decode(errors="replace")


def resources(pe):
    """The PE file's resources as {type: [data of each language of each name]}."""
    pe_offset = struct.unpack_from("<I", pe, 0x3C)[0]
    sections, optional_size = struct.unpack_from("<2xH12xH", pe, pe_offset + 4)
    table = pe_offset + 24 + optional_size
    for i in range(sections):
        name, _, address, _, raw = struct.unpack_from("<8sIIII", pe, table + 40 * i)
        if name.rstrip(b"\0") == b".rsrc":
            break
    else:
        return {}

    def entries(offset):
        named, numbered = struct.unpack_from("<12xHH", pe, raw + offset)
        for j in range(named + numbered):
            yield struct.unpack_from("<II", pe, raw + offset + 16 + 8 * j)

    def leaves(value):
        if value & 0x80000000:
            for _, inner in entries(value & 0x7FFFFFFF):
                yield from leaves(inner)
        else:
            data, size = struct.unpack_from("<II", pe, raw + value)
            yield pe[raw + data - address:raw + data - address + size]

    return {kind: list(leaves(value)) for kind, value in entries(0)}


def version_strings(block):
    """The StringFileInfo values of a VERSIONINFO resource, and its four numbers."""
    text = block.decode("utf-16-le", errors="replace")
    signature = block.find(struct.pack("<I", 0xFEEF04BD))
    ms, ls = struct.unpack_from("<II", block, signature + 8)
    numbers = (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)
    values = {}
    for key in ("CompanyName", "FileDescription", "FileVersion", "LegalCopyright",
                "OriginalFilename", "ProductName", "ProductVersion"):
        found = re.search(key + r"\x00+([^\x00]*)", text)
        values[key] = found.group(1) if found else None
    return values, numbers


def sections(path):
    listing = run(["x86_64-w64-mingw32-objdump", "-h", path])
    return set(re.findall(r"^\s*\d+\s+(\S+)", listing, re.M))


def check_exe(exe, debug, version, license_text):
    size = exe.stat().st_size
    check(size < MAX_EXE_BYTES, f"zelk.exe is {size} bytes, not under {MAX_EXE_BYTES}")
    check(not any(s.startswith(".debug") for s in sections(exe)),
          "zelk.exe still carries debug sections")
    check(".debug_info" in sections(debug), "zelk.exe.debug holds no debug information")

    pe = exe.read_bytes()
    link = re.search(rb"zelk\.exe\.debug\0+(.{4})", pe, re.S)
    check(link is not None and ".gnu_debuglink" in sections(exe),
          "zelk.exe has no debug link to zelk.exe.debug")
    if link:
        check(struct.unpack("<I", link.group(1))[0] == zlib.crc32(debug.read_bytes()),
              "the debug link's checksum is not zelk.exe.debug's")

    imports = re.findall(r"DLL Name: (\S+)", run(["x86_64-w64-mingw32-objdump", "-p", exe]))
    check(imports and not [d for d in imports if d.lower().startswith("lib")],
          f"zelk.exe imports MinGW libraries: {imports}")

    found = resources(pe)
    for kind, name in ((RT_ICON, "icon"), (RT_GROUP_ICON, "icon group"),
                       (RT_VERSION, "version information"), (RT_MANIFEST, "manifest")):
        check(found.get(kind), f"zelk.exe has no {name} resource")
    if found.get(RT_MANIFEST):
        manifest = found[RT_MANIFEST][0].decode()
        for needed in (">UTF-8</activeCodePage>", ">true</longPathAware>", WINDOWS_10_AND_11):
            check(needed in manifest, f"the manifest lacks {needed}")
    if found.get(RT_VERSION):
        values, numbers = version_strings(found[RT_VERSION][0])
        copyright_line = next(l for l in license_text.splitlines() if l.startswith("Copyright"))
        expected = {"FileVersion": version, "ProductVersion": version, "ProductName": "zelk",
                    "OriginalFilename": "zelk.exe", "LegalCopyright": copyright_line}
        for key, value in expected.items():
            check(values[key] == value, f"version information {key} is {values[key]!r}, "
                                        f"not {value!r}")
        check(values["FileDescription"], "version information has no FileDescription")
        wanted = tuple(int(n) for n in re.findall(r"\d+", version)[:3]) + (0,)
        check(numbers == wanted, f"the version's numbers are {numbers}, not {wanted}")

    shown = run(["wine", exe, "--version"]).replace("\r\n", "\n")
    check(shown == f"zelk version {version}\n", f"zelk.exe --version printed {shown!r}")


def check_manifests(out, zip_path, version, folder_url):
    sha256 = hashlib.sha256(zip_path.read_bytes()).hexdigest()
    url = f"{folder_url.rstrip('/')}/{zip_path.name}"
    plain = version.removeprefix("v")

    scoop = json.loads((out / "zelk.json").read_text())
    check(scoop["version"] == plain, f"Scoop version is {scoop['version']!r}")
    check(scoop["architecture"]["64bit"] == {"url": url, "hash": sha256},
          f"Scoop names {scoop['architecture']['64bit']}, not the zip at {url} ({sha256})")
    check(scoop["bin"] == "zelk.exe", "Scoop does not put zelk.exe on the path")

    files = sorted(p.name for p in (out / "winget").iterdir())
    kinds = {}
    for name in files:
        document = yaml.safe_load((out / "winget" / name).read_text())
        kinds[document["ManifestType"]] = document
        for key, value in (("PackageIdentifier", "Zelkora.zelk"), ("PackageVersion", plain),
                           ("ManifestVersion", "1.6.0")):
            check(document.get(key) == value, f"{name}: {key} is {document.get(key)!r}")
    check(sorted(kinds) == ["defaultLocale", "installer", "version"],
          f"the WinGet manifest's files are {files}")
    installer = kinds.get("installer", {})
    check(installer.get("InstallerType") == "zip" and
          installer.get("NestedInstallerType") == "portable" and
          installer.get("NestedInstallerFiles") == [
              {"RelativeFilePath": "zelk.exe", "PortableCommandAlias": "zelk"}],
          "the WinGet installer is not zelk.exe, portable, in a zip")
    check(installer.get("Installers") == [{"Architecture": "x64", "InstallerUrl": url,
                                           "InstallerSha256": sha256.upper()}],
          f"the WinGet installer names {installer.get('Installers')}, not the zip ({sha256})")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--exe", required=True, help="the built zelk.exe")
    parser.add_argument("--version", required=True, help="the version it was built as")
    parser.add_argument("--license", required=True, help="the LICENSE file")
    parser.add_argument("--out", type=Path, help="the folder to package into and keep")
    parser.add_argument("--url", default="https://downloads.example/zelk",
                        help="the URL of the folder the zip is published in")
    options = parser.parse_args()
    license_text = Path(options.license).read_text()

    with tempfile.TemporaryDirectory() as scratch:
        out = options.out or Path(scratch) / "dist"
        zip_path = Path(run([sys.executable, PACKAGER, "--exe", options.exe, "--version",
                             options.version, "--license", options.license, "--out", out,
                             "--url", options.url]).strip())
        plain = options.version.removeprefix("v")
        check(zip_path == out / f"zelk_{plain}_windows_amd64.zip", f"the zip is {zip_path}")
        with zipfile.ZipFile(zip_path) as archive:
            names = sorted(archive.namelist())
            check(names == ["LICENSE", "README.txt", "zelk.exe"], f"the zip holds {names}")
            check(archive.read("LICENSE").decode().replace("\r\n", "\n") == license_text,
                  "the zip's LICENSE is not the project's")
            readme = archive.read("README.txt").decode()
            for needed in (r"%USERPROFILE%\.config\zelk\config.yaml",
                           "zelk completion powershell | Out-String | Invoke-Expression",
                           f"zelk {options.version} "):
                check(needed in readme, f"README.txt does not say {needed}")
            archive.extract("zelk.exe", scratch)
        check_exe(Path(scratch) / "zelk.exe", out / "zelk.exe.debug", options.version,
                  license_text)
        check_manifests(out, zip_path, options.version, options.url)

    if failures:
        sys.exit(f"{len(failures)} check(s) failed")
    print(zip_path)


if __name__ == "__main__":
    main()
