#!/usr/bin/env python3
"""The files of a release (setup/release-files.txt): the setup's lists, the portable zip, and checks.

  release_files.py nsis LIST OUT.nsh           the setup's install and removal commands for the listed files
  release_files.py zip LIST SOURCE_DIR OUT.zip  a zip of the listed files below one folder "PC Flinkolo"
  release_files.py check-zip LIST ZIP           the zip holds exactly the listed files, each one not empty
  release_files.py check-folder LIST DIR [EXTRA...]
                                                the folder holds exactly the listed files and the extra ones
  release_files.py check-sources LIST SOURCE_DIR
                                                the listed pictures and theme are those of resources/
  release_files.py stage LIST SOURCE_DIR DEST   copies the listed files into DEST
  release_files.py check-version EXE VERSION
                                                the program's version resource carries VERSION (x.y.z)
"""
import shutil
import struct
import sys
import zipfile
from pathlib import Path, PurePosixPath

ZIP_FOLDER = "PC Flinkolo"


def read_list(path):
    names = []
    for line in Path(path).read_text(encoding="utf-8").splitlines():
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        name = PurePosixPath(line)
        if name.is_absolute() or ".." in name.parts or "\\" in line:
            raise SystemExit(f"{path}: not a plain relative path: {line}")
        names.append(str(name))
    if len({n.lower() for n in names}) != len(names):
        raise SystemExit(f"{path}: a file is listed twice (Windows does not tell upper from lower case)")
    return names


def nsis(names, out):
    def windows(name):
        return name.replace("/", "\\")

    folders = sorted({str(PurePosixPath(n).parent) for n in names} - {"."})
    lines = ["; Made from setup/release-files.txt by tools/release_files.py.", "!macro InstallReleaseFiles"]
    for folder in ["."] + folders:
        lines.append(f'  SetOutPath "$INSTDIR{"" if folder == "." else chr(92) + windows(folder)}"')
        for name in names:
            if str(PurePosixPath(name).parent) == folder:
                lines.append(f'  File "${{RELEASE_DIR}}\\{windows(name)}"')
    lines += ['  SetOutPath "$INSTDIR"', "!macroend", "", "!macro RemoveReleaseFiles"]
    lines += [f'  Delete "$INSTDIR\\{windows(name)}"' for name in names]
    lines += ["!macroend", "", "!macro RemoveReleaseFolders"]
    # Deepest folders first; RMDir without /r leaves a folder that still holds something of the user's.
    lines += [f'  RMDir "$INSTDIR\\{windows(folder)}"' for folder in sorted(folders, key=len, reverse=True)]
    # The bytes of the installed files, for the uninstall entry's size.
    lines += ["!macroend", "", "!macro ReleaseSizeInBytes total", "  StrCpy ${total} 0"]
    for name in names:
        path = PurePosixPath(name)
        folder = "" if str(path.parent) == "." else "\\" + windows(str(path.parent))
        lines.append(f'  ${{GetSize}} "$INSTDIR{folder}" "/M={path.name} /S=0B /G=0" $R7 $R8 $R9')
        lines.append("  IntOp ${total} ${total} + $R7")
    lines.append("!macroend")
    Path(out).write_text("\r\n".join(lines) + "\r\n", encoding="utf-8")


def make_zip(names, source, out):
    missing = [n for n in names if not (Path(source) / n).is_file()]
    if missing:
        raise SystemExit(f"missing in {source}: {', '.join(missing)}")
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as archive:
        for name in names:
            archive.write(Path(source) / name, f"{ZIP_FOLDER}/{name}")


def compare(what, expected, found, empty):
    problems = [f"missing: {n}" for n in sorted(set(expected) - set(found))]
    problems += [f"not in the list: {n}" for n in sorted(set(found) - set(expected))]
    problems += [f"empty: {n}" for n in empty]
    for problem in problems:
        print(f"{what}: {problem}")
    return not problems


def check_zip(names, path):
    with zipfile.ZipFile(path) as archive:
        entries = [i for i in archive.infolist() if not i.is_dir()]
        outside = [i.filename for i in entries if not i.filename.startswith(ZIP_FOLDER + "/")]
        found = [i.filename[len(ZIP_FOLDER) + 1:] for i in entries if i.filename not in outside]
        empty = [i.filename for i in entries if i.file_size == 0]
        if archive.testzip() is not None:
            print(f"{path}: damaged")
            return False
    for name in outside:
        print(f"{path}: outside the folder {ZIP_FOLDER}: {name}")
    return compare(path, names, found, empty) and not outside


def check_folder(names, folder, extra):
    root = Path(folder)
    files = [p for p in root.rglob("*") if p.is_file()]
    found = [p.relative_to(root).as_posix() for p in files]
    empty = [p.relative_to(root).as_posix() for p in files if p.stat().st_size == 0]
    return compare(folder, names + extra, found, empty)


# The folders next to the program that come whole from resources/.
RESOURCE_FOLDERS = ("pictures", "Styles")


def check_sources(names, source):
    listed = [n for n in names if PurePosixPath(n).parts[0] in RESOURCE_FOLDERS]
    found = [p.relative_to(Path(source) / "resources").as_posix()
             for folder in RESOURCE_FOLDERS for p in (Path(source) / "resources" / folder).rglob("*") if p.is_file()]
    return compare("resources/", listed, found, [])


def stage(names, source, dest):
    for name in names:
        target = Path(dest) / name
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(Path(source) / name, target)


def check_version(exe, version):
    data = Path(exe).read_bytes()
    at = data.find(struct.pack("<I", 0xFEEF04BD))  # VS_FIXEDFILEINFO's signature
    if at < 0:
        print(f"{exe}: no version resource")
        return False
    ms, ls = struct.unpack_from("<II", data, at + 8)
    found = f"{ms >> 16}.{ms & 0xFFFF}.{ls >> 16}"
    if found != version:
        print(f"{exe}: version {found}, not {version}")
    return found == version


def main(argv):
    if len(argv) < 3:
        raise SystemExit(__doc__)
    command = argv[1]
    if command == "check-version" and len(argv) == 4:
        return 0 if check_version(argv[2], argv[3]) else 1
    names = read_list(argv[2])
    if command == "nsis" and len(argv) == 4:
        nsis(names, argv[3])
    elif command == "zip" and len(argv) == 5:
        make_zip(names, argv[3], argv[4])
    elif command == "check-zip" and len(argv) == 4:
        return 0 if check_zip(names, argv[3]) else 1
    elif command == "check-sources" and len(argv) == 4:
        return 0 if check_sources(names, argv[3]) else 1
    elif command == "stage" and len(argv) == 5:
        stage(names, argv[3], argv[4])
    elif command == "check-folder" and len(argv) >= 4:
        return 0 if check_folder(names, argv[3], argv[4:]) else 1
    else:
        raise SystemExit(__doc__)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
