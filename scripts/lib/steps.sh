# Steps for the project's scripts (sourced): each step prints one line, keeps
# its command's output in a log, and while the command runs says every
# STEP_PULSE seconds (default 10) how far it is, so that no step is silent for
# long. Everything is printed by the script itself, in order, so its output
# reads the same on a terminal, in a file or through a pipe.

STEP_PULSE=${STEP_PULSE:-10}

# How far a command is, from its output in LOG after byte OFFSET: packages
# downloaded, unpacked or set up (of STEP_TOTAL, if set), else the last line
# that tells (a build's percentage, ctest's count); empty when nothing does yet.
progress_of() {
    local log=$1 offset=$2 output line count what
    output=$(tail -c +"$((offset + 1))" "$log" 2>/dev/null) || return 0
    for what in "Setting up |set up" "Unpacking |unpacked" "Get:[0-9]+ |downloaded"; do
        count=$(grep -acE "^${what%|*}" <<<"$output") || true
        if ((count)); then
            echo "${what#*|} $count${STEP_TOTAL:+ of $STEP_TOTAL} packages"
            return
        fi
    done
    line=$(grep -aE '^\[ *[0-9]+%\]|^ *[0-9]+/[0-9]+ Test +#|^#[0-9]+[[:space:]]' <<<"$output" | tail -n 1) || true
    case "$line" in
        \[*%\]*) line=${line#[}; echo "built ${line%%]*}" | tr -s ' ' ;;
        *Test*\#*) echo "$(awk '{print $1}' <<<"$line") tests done" ;;
        \#*) echo "fuzzing, $(awk '{print $1}' <<<"$line") inputs" ;;
    esac
}

# run_logged LOG COMMAND...: runs COMMAND with its output appended to LOG;
# prints a line of progress every STEP_PULSE seconds (the first on a new
# line). Returns the command's status; STEP_PULSED says whether it printed.
run_logged() {
    local log=$1 pid waited=0 status=0 progress offset
    shift
    STEP_PULSED=false
    offset=$(stat -c %s "$log" 2>/dev/null || echo 0)
    "$@" >>"$log" 2>&1 &
    pid=$!
    # Ends the command with the script.
    trap 'kill "$pid" 2>/dev/null; exit 130' INT TERM
    while kill -0 "$pid" 2>/dev/null; do
        sleep 1
        waited=$((waited + 1))
        if ((waited % STEP_PULSE == 0)) && kill -0 "$pid" 2>/dev/null; then
            $STEP_PULSED || echo
            STEP_PULSED=true
            progress=$(progress_of "$log" "$offset")
            echo "    ... ${progress:+$progress, }${waited} s"
        fi
    done
    wait "$pid" || status=$?
    trap - INT TERM
    return "$status"
}

# step LOG TEXT COMMAND...: "TEXT ... done (N s)" or "TEXT ... failed (N s)";
# returns the command's status.
step() {
    local log=$1 what=$2 started=$SECONDS status=0
    shift 2
    printf '%s ... ' "$what"
    echo "=== $what: $*" >>"$log"
    run_logged "$log" "$@" || status=$?
    $STEP_PULSED && printf '    %s: ' "${what#"${what%%[! ]*}"}"
    if ((status == 0)); then
        echo "done ($((SECONDS - started)) s)"
    else
        echo "failed ($((SECONDS - started)) s)"
    fi
    return "$status"
}

# show_log_tail LOG [LINES]: the log's last lines, indented, and where it is.
show_log_tail() {
    echo "The full log: $1"
    echo "Its last lines:"
    tail -n "${2:-20}" "$1" | sed 's/^/    /'
}

# fail_with LOG [LINES]: says the step failed, shows the log's last lines, exits 1.
fail_with() {
    echo "Failed." >&2
    show_log_tail "$1" "${2:-20}" >&2
    exit 1
}
