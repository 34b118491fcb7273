#!/usr/bin/env bash
# Starts the built program. On the first run it gives the new user real data:
# a station database built from samples/airports.txt beside the program and
# a weather set made from samples/eastern-us.awx.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
shift || true
bin="$build/bin"

if [[ ! -f "$bin/stations.loc" ]]; then
  "$bin/nimbulon-cli" stations import "$bin/stations.loc" samples/airports.txt >/dev/null
fi
set_file="$build/eastern-us.wx"
if [[ ! -f "$set_file" ]]; then
  "$bin/nimbulon-cli" import-awx "$set_file" samples/eastern-us.awx >/dev/null
fi
if [[ $# -eq 0 ]]; then set -- "$set_file"; fi
exec "$bin/nimbulon" "$@"
