#!/bin/sh
# Runs a test program on a private X server of its own.
#
# -noreset: by default the server resets whenever its last client disconnects and drops any
# client that connected in that instant. A test host that loads and unloads plug-ins one
# after another opens and closes a display connection with every instance, so without this
# a later instance could lose its connection, and the framework then ends the process
# without a word.
exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$@"
