#!/usr/bin/env python3
"""Makes the Windows release of a built zelk.exe, and its installer manifests.

Writes into the output folder:
  zelk_<version>_windows_amd64.zip   zelk.exe stripped of its debug information, LICENSE and
                                     README.txt, ready to unpack anywhere
  zelk.exe.debug                     that debug information, which the stripped zelk.exe names
                                     (a GNU debug link) so that a debugger given both finds it
  zelk.json                          the Scoop manifest of the zip
  winget/Zelkora.zelk*.yaml          the WinGet manifest of the zip (a portable installer),
                                     in its three files: version, installer, default locale
<version> is the version without the tag's v (1.2.3). The manifests carry the zip's SHA-256 and its address: the release folder's URL (--url) and
the zip's name. Entries are dated SOURCE_DATE_EPOCH when it is set, so the same build makes
the same zip.

    package_zip.py --exe build-windows/zelk.exe --version v1.2.3 --license LICENSE --out dist \
        --url https://example.org/zelk/v1.2.3
"""

import argparse
import hashlib
import json
import os
import shutil
import subprocess
import tempfile
import time
import zipfile
from pathlib import Path

IDENTIFIER = "Zelkora.zelk"
PUBLISHER = "The zelk authors"
SUMMARY = "Terminal client for the Zelkora CI/CD pipeline service"
HOMEPAGE = "https://zelkora.dev"
WINGET_SCHEMA = "1.6.0"


def crlf(text):
    """Text with Windows line ends, as Notepad and type show it best."""
    return text.replace("\r\n", "\n").replace("\n", "\r\n").encode()


def strip(exe, objcopy, folder):
    """zelk.exe without debug information and zelk.exe.debug with it, in folder, linked."""
    debug = folder / "zelk.exe.debug"
    stripped = folder / "zelk.exe"
    subprocess.run([objcopy, "--only-keep-debug", exe, debug], check=True)
    subprocess.run([objcopy, "--strip-all", exe, stripped], check=True)
    # The link holds the debug file's name and checksum; objcopy reads the file from here.
    subprocess.run([objcopy, "--add-gnu-debuglink=zelk.exe.debug", "zelk.exe"], cwd=folder,
                   check=True)
    return stripped, debug


def write_zip(path, members, stamp):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as archive:
        for name, data in members.items():
            entry = zipfile.ZipInfo(name, time.gmtime(stamp)[:6])
            entry.compress_type = zipfile.ZIP_DEFLATED
            entry.external_attr = 0o644 << 16
            archive.writestr(entry, data)


def scoop_manifest(version, url, sha256):
    return json.dumps({
        "version": version,
        "description": SUMMARY,
        "homepage": HOMEPAGE,
        "license": "MIT",
        "architecture": {"64bit": {"url": url, "hash": sha256}},
        "bin": "zelk.exe",
    }, indent=4) + "\n"


def yaml_text(value):
    """A YAML scalar in double quotes, which reads back as the same text whatever it holds."""
    return json.dumps(value)


def winget_manifests(version, url, sha256):
    head = f"PackageIdentifier: {IDENTIFIER}\nPackageVersion: {yaml_text(version)}\n"
    tail = f"ManifestVersion: {WINGET_SCHEMA}\n"
    schema = f"https://aka.ms/winget-manifest.{{}}.{WINGET_SCHEMA}.schema.json"
    return {
        f"{IDENTIFIER}.yaml":
            f"# yaml-language-server: $schema={schema.format('version')}\n" + head +
            "DefaultLocale: en-US\nManifestType: version\n" + tail,
        f"{IDENTIFIER}.installer.yaml":
            f"# yaml-language-server: $schema={schema.format('installer')}\n" + head +
            "InstallerType: zip\n"
            "NestedInstallerType: portable\n"
            "NestedInstallerFiles:\n"
            "  - RelativeFilePath: zelk.exe\n"
            "    PortableCommandAlias: zelk\n"
            "Installers:\n"
            "  - Architecture: x64\n"
            f"    InstallerUrl: {yaml_text(url)}\n"
            f"    InstallerSha256: {sha256.upper()}\n"
            "ManifestType: installer\n" + tail,
        f"{IDENTIFIER}.locale.en-US.yaml":
            f"# yaml-language-server: $schema={schema.format('defaultLocale')}\n" + head +
            "PackageLocale: en-US\n"
            f"Publisher: {yaml_text(PUBLISHER)}\n"
            "PackageName: zelk\n"
            f"PackageUrl: {yaml_text(HOMEPAGE)}\n"
            "License: MIT\n"
            f"ShortDescription: {yaml_text(SUMMARY)}\n"
            "Moniker: zelk\n"
            "ManifestType: defaultLocale\n" + tail,
    }


def package(exe, version, license_file, out, url, objcopy):
    out.mkdir(parents=True, exist_ok=True)
    # Scoop and WinGet compare versions as numbers, and the Debian package is named so: without
    # the tag's v.
    plain = version.removeprefix("v")
    name = f"zelk_{plain}_windows_amd64.zip"
    stamp = int(os.environ.get("SOURCE_DATE_EPOCH", Path(exe).stat().st_mtime))
    with tempfile.TemporaryDirectory() as scratch:
        stripped, debug = strip(exe, objcopy, Path(scratch))
        readme = (Path(__file__).with_name("README.txt.in").read_text()
                  .replace("@VERSION@", version))
        write_zip(out / name, {
            "zelk.exe": stripped.read_bytes(),
            "LICENSE": crlf(Path(license_file).read_text()),
            "README.txt": crlf(readme),
        }, stamp)
        shutil.copyfile(debug, out / "zelk.exe.debug")
    sha256 = hashlib.sha256((out / name).read_bytes()).hexdigest()
    zip_url = f"{url.rstrip('/')}/{name}"
    (out / "zelk.json").write_text(scoop_manifest(plain, zip_url, sha256))
    (out / "winget").mkdir(exist_ok=True)
    for file, text in winget_manifests(plain, zip_url, sha256).items():
        (out / "winget" / file).write_text(text)
    return out / name


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--exe", required=True, help="the built zelk.exe")
    parser.add_argument("--version", required=True, help="the version it reports, v1.2.3")
    parser.add_argument("--license", required=True, help="the LICENSE file")
    parser.add_argument("--out", required=True, type=Path, help="the folder to write into")
    parser.add_argument("--url", required=True, help="the URL of the folder the zip is published in")
    parser.add_argument("--objcopy", default="x86_64-w64-mingw32-objcopy")
    options = parser.parse_args()
    print(package(options.exe, options.version, options.license, options.out, options.url,
                  options.objcopy))


if __name__ == "__main__":
    main()
