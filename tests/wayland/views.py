#!/usr/bin/env python3
# The views in sway's tree (swaymsg -t get_tree -r on stdin), one line each:
#   OUTPUT APP_ID FULLSCREEN_MODE WIDTHxHEIGHT
# with the view's size in the output's logical pixels.
import json
import sys


def walk(node, output):
    if node.get("type") == "output":
        output = node.get("name")
    if node.get("type") in ("con", "floating_con") and (node.get("app_id") or node.get("pid")):
        rect = node["rect"]
        print(output, node.get("app_id") or "-", node.get("fullscreen_mode", 0),
              "%dx%d" % (rect["width"], rect["height"]))
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        walk(child, output)


walk(json.load(sys.stdin), None)
