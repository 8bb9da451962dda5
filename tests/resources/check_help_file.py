#!/usr/bin/env python3
"""Checks the compiled help file against its project: every file of the project is in it byte for byte, every
entry of the contents and every link of a topic leads to a topic in it, its default topic is the project's, its
context map is the project's [ALIAS] and [MAP], and each context number that the program opens leads to a topic.

Reads the file with chmls (Free Pascal's CHM reader), so it runs on Linux.
Usage: check_help_file.py FILE.chm PROJECT.hhp CONTEXT...
"""
import os
import re
import struct
import subprocess
import sys
import tempfile

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def read_project(path):
    sections, section = {}, None
    with open(path, encoding="cp1252") as f:
        for raw in f:
            line = raw.strip()
            if not line or line.startswith(";"):
                continue
            if line.startswith("["):
                section = line.strip("[]").upper()
                sections[section] = []
            else:
                sections[section].append(line)
    options = dict(line.split("=", 1) for line in sections["OPTIONS"])
    aliases = dict((k.strip(), v.strip()) for k, v in (line.split("=", 1) for line in sections.get("ALIAS", [])))
    numbers = {}
    for line in sections.get("MAP", []):
        define, name, number = line.split()
        numbers[name] = int(number)
    contexts = {numbers[name]: topic for name, topic in aliases.items() if name in numbers}
    check(len(contexts) == len(numbers), "a #define of [MAP] has no [ALIAS]")
    return options, sections["FILES"], contexts


def chmls(*args):
    return subprocess.run(["chmls", *args], check=True, capture_output=True).stdout


def extract(chm, name, folder):
    out = os.path.join(folder, "extracted")
    if os.path.exists(out):
        os.remove(out)
    subprocess.run(["chmls", "extract", chm, name, out], check=True, capture_output=True)
    with open(out, "rb") as f:
        return f.read()


def context_map(chm, folder):
    """#IVB: its size, then pairs of context number and offset into #STRINGS, where the topic's path ends in 0."""
    ivb = extract(chm, "/#IVB", folder)
    strings = extract(chm, "/#STRINGS", folder)
    (size,) = struct.unpack_from("<I", ivb)
    check(size == len(ivb) - 4, "#IVB's size field does not match the stream")
    result = {}
    for number, offset in struct.iter_unpack("<II", ivb[4:4 + size]):
        result[number] = strings[offset:strings.index(b"\0", offset)].decode("cp1252")
    return result


def system_records(chm, folder):
    data = extract(chm, "/#SYSTEM", folder)
    records, at = {}, 4
    while at + 4 <= len(data):
        code, length = struct.unpack_from("<HH", data, at)
        records[code] = data[at + 4:at + 4 + length]
        at += 4 + length
    return records


def main(chm, project, wanted):
    options, files, contexts = read_project(project)
    source = os.path.dirname(project)
    names = {line.strip() for line in chmls("-n", "list", chm).decode("cp1252").splitlines()
             if line.startswith("/") and line.strip() != "/"}
    topics = {name[1:].lower() for name in names}

    with tempfile.TemporaryDirectory() as folder:
        for name in files:
            check(name.lower() in topics, f"{name} of the project is missing from the help file")
            if name.lower() in topics:
                with open(os.path.join(source, name), "rb") as f:
                    check(extract(chm, "/" + name, folder) == f.read(), f"{name} differs from its source")
        contents = options["Contents file"]
        check(contents.lower() in topics, "the contents file is missing from the help file")
        toc = extract(chm, "/" + contents, folder).decode("cp1252")
        entries = re.findall(r'<param name="Local" value="([^"]+)">', toc)
        check(entries, "the contents name no topic")
        for local in entries:
            check(local.lower() in topics, f"the contents name {local}, which is not in the help file")
        for name in files:
            if name.lower().endswith(".htm"):
                text = open(os.path.join(source, name), encoding="cp1252").read()
                check(re.search(r"<title>[^<]+</title>", text), f"{name} has no title")
                for link in re.findall(r'(?:href|src)="([^"#:]+)', text):
                    check(link.lower() in topics, f"{name} links to {link}, which is not in the help file")
        for name in files:
            check(not name.endswith(".htm") or name in entries, f"{name} is not in the contents")

        default = system_records(chm, folder).get(2, b"").rstrip(b"\0").decode("cp1252")
        check(default == options["Default topic"], f"the default topic is '{default}', not the project's")
        check(default.lower() in topics, f"the default topic {default} is not in the help file")

        compiled = context_map(chm, folder)
        check(compiled == contexts, f"the context map {compiled} is not the project's {contexts}")
        for number in wanted:
            topic = compiled.get(number)
            check(topic is not None, f"context number {number} leads nowhere")
            if topic is not None:
                check(topic.lower() in topics, f"context number {number} leads to {topic}, not in the help file")

    for message in failures:
        print("FAILED:", message)
    if not failures:
        print(f"{len(files)} files, {len(entries)} contents entries, contexts {sorted(compiled)}, "
              f"default topic {default}")
    return 1 if failures else 0


if __name__ == "__main__":
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1], sys.argv[2], [int(n) for n in sys.argv[3:]]))
