#!/bin/sh
# Runs a test program on a private X server of its own. The server takes a free display number
# itself and says which (-displayfd), so that any number of these run side by side.
#
# -noreset: by default the server resets whenever its last client disconnects and drops any
# client that connected in that instant. A test host that loads and unloads plug-ins one
# after another opens and closes a display connection with every instance, so without this
# a later instance could lose its connection, and the framework then ends the process
# without a word.
set -u
said=$(mktemp)
trap 'rm -f "$said"' EXIT

Xvfb -displayfd 3 -screen 0 1280x1024x24 -noreset -nolisten tcp 3>"$said" 2>/dev/null &
server=$!

# The number comes once the server takes connections.
tries=0
until [ -s "$said" ]; do
    if ! kill -0 "$server" 2>/dev/null || [ "$tries" -ge 200 ]; then
        echo "run-on-x-server: Xvfb did not start" >&2
        exit 1
    fi
    tries=$((tries + 1))
    sleep 0.05
done

DISPLAY=":$(head -n 1 "$said")" "$@"
status=$?
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
exit "$status"
