# Sourced by the scripts that run test programs side by side. A job runs one
# test program as one process, its output kept in "$log_dir/NAME.log" and
# shown when it fails; at most $max_jobs run at once. The INDI tests mostly
# wait on the server and its simulators, so they may share the cores with
# tests that compute.
max_jobs=2
log_dir=logs
failed_jobs=0

# count PASSED|SKIPPED NAME: from googletest's summary in the job's log
count() { grep -oE "^\[  $1 +\] [0-9]+" "$log_dir/$2.log" | grep -oE '[0-9]+$' || echo 0; }
# summary NAME: what a passed job's line says of it; a script whose jobs are
# not googletest programs defines its own after sourcing this file.
summary() { echo "$(count PASSED "$1") passed, $(count SKIPPED "$1") skipped"; }

# start_job NAME COMMAND...: starts COMMAND once fewer than $max_jobs run.
start_job() {
    local name="$1"
    shift
    mkdir -p "$log_dir"
    while [ "$(jobs -rp | wc -l)" -ge "$max_jobs" ]; do wait -n || failed_jobs=$((failed_jobs + 1)); done
    (
        if "$@" >"$log_dir/$name.log" 2>&1; then
            echo "  passed  $name ($(summary "$name"))"
        else
            echo "  FAILED  $name; its output:"
            tail -n 200 "$log_dir/$name.log"
            exit 1
        fi
    ) &
}

# wait_for_jobs: waits for every job; fails when any job failed.
wait_for_jobs() {
    while [ "$(jobs -rp | wc -l)" -gt 0 ]; do wait -n || failed_jobs=$((failed_jobs + 1)); done
    wait || failed_jobs=$((failed_jobs + 1))
    [ "$failed_jobs" -eq 0 ]
}
