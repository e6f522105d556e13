#!/bin/sh
# Runs a test program on a private X server of its own, so that any number of these run side by
# side. Each takes the first free display from a number of its own upwards, far from :0: the
# framework falls back to :0 where DISPLAY is not set, and the off-screen tests beside these must
# never find a server there that goes away under them. The server itself refuses a display in
# use, and says once it takes connections (-displayfd).
#
# -noreset: by default the server resets whenever its last client disconnects and drops any
# client that connected in that instant. A test host that loads and unloads plug-ins one
# after another opens and closes a display connection with every instance, so without this
# a later instance could lose its connection, and the framework then ends the process
# without a word.
set -u
said=$(mktemp)
trap 'rm -f "$said"' EXIT

display=$((100 + $$ % 800))
for _ in $(seq 50); do
    : >"$said"
    Xvfb ":$display" -displayfd 3 -screen 0 1280x1024x24 -noreset -nolisten tcp 3>"$said" 2>/dev/null &
    server=$!
    # Either the number comes (the server takes connections) or the server ends (display in use).
    while [ ! -s "$said" ] && kill -0 "$server" 2>/dev/null; do
        sleep 0.02
    done
    [ -s "$said" ] && break
    wait "$server" 2>/dev/null
    display=$((display + 1))
done

if [ ! -s "$said" ]; then
    echo "run-on-x-server: no X server could be started" >&2
    exit 1
fi

DISPLAY=":$(head -n 1 "$said")" "$@"
status=$?
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
exit "$status"
