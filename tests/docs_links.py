#!/usr/bin/env python3
# Every relative link and picture in README.md and docs/*.md names a file
# of the tree, and a #anchor a heading of the page it points into (GitHub's
# rule: lowercase, punctuation dropped, spaces to '-', -1, -2 after
# repeats). Web addresses are left alone: nothing is fetched.
#   docs_links.py [--text-only] ROOT
# --text-only leaves pictures out, for the release zip, which carries the
# pages but not the pictures.
import os
import re
import sys
import urllib.parse

FENCE = re.compile(r"^ {0,3}(```|~~~)")
HEADING = re.compile(r"^ {0,3}(#{1,6})[ \t]+(.*?)[ \t]*#*[ \t]*$")
CODE_SPAN = re.compile(r"(`+)(.+?)\1")
INLINE = re.compile(r"(!?)\[((?:[^\[\]]|\[[^\]]*\])*)\]\(\s*(<[^>]*>|[^)\s]+)(?:\s+\"[^\"]*\")?\s*\)")
REFERENCE_USE = re.compile(r"(!?)\[((?:[^\[\]]|\[[^\]]*\])*)\]\[([^\]]*)\]")
REFERENCE_DEF = re.compile(r"^ {0,3}\[([^\]]+)\]:\s*(<[^>]*>|\S+)")
HTML = re.compile(r"<(img|a)\b[^>]*?\b(src|href)\s*=\s*\"([^\"]*)\"", re.IGNORECASE)
EXTERNAL = re.compile(r"^[a-z][a-z0-9+.-]*:", re.IGNORECASE)


def prose_lines(text):
    """The lines outside fenced and indented code blocks, with their numbers."""
    fence = None
    previous_blank = True
    in_indented = False
    for number, line in enumerate(text.split("\n"), 1):
        match = FENCE.match(line)
        if fence:
            if match and match.group(1) == fence:
                fence = None
            continue
        if match:
            fence = match.group(1)
            continue
        # An indented block starts after a blank line (not inside a list's
        # continuation, which this tree's pages indent by two).
        if line.startswith("    ") and (previous_blank or in_indented):
            in_indented = True
            continue
        in_indented = False
        previous_blank = not line.strip()
        yield number, line


def anchor(heading):
    text = re.sub(r"!?\[([^\]]*)\]\([^)]*\)", r"\1", heading)
    text = re.sub(r"<[^>]+>", "", text)
    text = text.strip().lower()
    text = "".join(c for c in text if c.isalnum() or c in " -_")
    return text.replace(" ", "-")


def anchors(path, cache={}):
    if path not in cache:
        seen = {}
        found = set()
        with open(path, encoding="utf-8") as page:
            for _, line in prose_lines(page.read()):
                match = HEADING.match(line)
                if not match:
                    continue
                name = anchor(match.group(2))
                count = seen.get(name, 0)
                seen[name] = count + 1
                found.add(name if count == 0 else f"{name}-{count}")
        cache[path] = found
    return cache[path]


def links(text):
    """(line number, target, is a picture) for every link of a page."""
    lines = list(prose_lines(text))
    definitions = {}
    for _, line in lines:
        match = REFERENCE_DEF.match(line)
        if match:
            definitions[match.group(1).lower()] = match.group(2)
    for number, line in lines:
        match = REFERENCE_DEF.match(line)
        if match:
            yield number, match.group(2).strip("<>"), False
            continue
        line = CODE_SPAN.sub("", line)
        for match in INLINE.finditer(line):
            yield number, match.group(3).strip("<>"), match.group(1) == "!"
        for match in REFERENCE_USE.finditer(line):
            label = (match.group(3) or match.group(2)).lower()
            if label not in definitions:
                yield number, f"[{label}]", False
        for match in HTML.finditer(line):
            yield number, match.group(3), match.group(1).lower() == "img"


def main(argv):
    text_only = "--text-only" in argv
    args = [a for a in argv if a != "--text-only"]
    if len(args) != 1:
        print("usage: docs_links.py [--text-only] ROOT", file=sys.stderr)
        return 2
    root = os.path.realpath(args[0])
    pages = ["README.md"]
    docs = os.path.join(root, "docs")
    if os.path.isdir(docs):
        pages += sorted("docs/" + name for name in os.listdir(docs) if name.endswith(".md"))
    broken = 0
    checked = 0
    for page in pages:
        page_path = os.path.join(root, page)
        with open(page_path, encoding="utf-8") as source:
            text = source.read()
        for number, target, picture in links(text):
            if EXTERNAL.match(target) or (picture and text_only):
                continue
            checked += 1
            where = f"{page}:{number}: {target}"
            if target.startswith("[") and target.endswith("]"):
                print(f"{where}: no such link reference")
                broken += 1
                continue
            path, _, fragment = target.partition("#")
            path = urllib.parse.unquote(path)
            if path.startswith("/"):
                print(f"{where}: an absolute path, which no copy of the tree keeps")
                broken += 1
                continue
            full = os.path.realpath(os.path.join(os.path.dirname(page_path), path)) if path else page_path
            if os.path.commonpath([root, full]) != root:
                print(f"{where}: outside the tree")
                broken += 1
                continue
            if not os.path.exists(full):
                print(f"{where}: no such file")
                broken += 1
                continue
            if fragment and full.endswith(".md") and os.path.isfile(full):
                if urllib.parse.unquote(fragment).lower() not in anchors(full):
                    print(f"{where}: no heading gives #{fragment}")
                    broken += 1
    print(f"{checked} relative links in {len(pages)} pages, {broken} broken")
    return 1 if broken else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
