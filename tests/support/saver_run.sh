# Shell helpers for the tests that run the saver in the background; the
# caller keeps its pid in $pid.

# ends_within SECONDS: status is the saver's exit status once it has ended,
# or 124 when it still ran then (it is ended, so that nothing outlives the
# test).
ends_within() {
  for _ in $(seq $(($1 * 20))); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    status=124
  else
    wait "$pid"
    status=$?
  fi
}

running() { kill -0 "$pid" 2>/dev/null; }
