# Sourced by the tests' shell scripts: `at_time START PROGRAM ARGS...` runs PROGRAM with its wall
# clock starting at START ("YYYY-MM-DD HH:MM:SS", local time), through faketime's preloaded
# library, the one the build found (OV_LIBFAKETIME in BUILD_DIR's cache):
#   source tests/support/pinned_clock.sh BUILD_DIR
# The `faketime` command is not used: it keeps a semaphore in /dev/shm named by its process
# number, which a killed run leaves behind, and a later run given that number fails to start.
# A clock faked for the whole run (as CI does once) is left out, since a faked clock within a
# faked clock counts from the faked time; a sanitizer's runtime takes the library before it.
libfaketime=$(sed -n 's/^OV_LIBFAKETIME:FILEPATH=//p' "$1/CMakeCache.txt")
[[ -f $libfaketime ]] || { echo "faketime's library is not in the build's cache" >&2; exit 1; }
export OV_LIBFAKETIME=$libfaketime

at_time() {
    local start=$1
    shift
    env -u FAKETIME_SHARED LD_PRELOAD="$libfaketime" FAKETIME="@$start" \
        ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" "$@"
}
