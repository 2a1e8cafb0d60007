#!/usr/bin/env bash
# Runs a test program on an X server of its own. Tests that type or click
# through the X server would otherwise send their keys to whatever window of
# another test happens to lie under the pointer.
exec xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
