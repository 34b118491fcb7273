#!/usr/bin/env bash
# Starts the built program. On the first run it gives the new user real data:
# a station database built from samples/airports.txt beside the program and
# a weather set made from samples/eastern-us.awx, which it opens.
#
#   scripts/start-with-samples.sh [BUILD_DIR] [nimbulon arguments...]
#
# When the command-line tool cannot make one of them (an older build, a
# missing sample), the program starts all the same, without it.
set -uo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
shift || true
bin="$build/bin"

if [[ ! -x "$bin/nimbulon" ]]; then
  echo "start-with-samples: $bin/nimbulon is not built (run ./dev.sh run)" >&2
  exit 1
fi

cli="$bin/nimbulon-cli"
# make_sample WHAT TARGET SOURCE COMMAND...: runs "nimbulon-cli COMMAND...
# TARGET SOURCE" into a temporary file and keeps it only when it was made.
make_sample() {
  local what=$1 target=$2 source=$3
  shift 3
  if [[ ! -x "$cli" || ! -f "$source" ]]; then
    echo "start-with-samples: cannot make the sample $what, starting without it" >&2
    return 0
  fi
  local tmp
  tmp="$(dirname "$target")/.sample-$$-$(basename "$target")"
  rm -f "$tmp"
  if "$cli" "$@" "$tmp" "$source" >/dev/null 2>&1 && [[ -s "$tmp" ]]; then
    mv -f "$tmp" "$target"
  else
    rm -f "$tmp"
    echo "start-with-samples: nimbulon-cli could not make the sample $what, starting without it" >&2
  fi
}

stations="$bin/stations.loc"
[[ -f "$stations" ]] || make_sample "station database" "$stations" samples/airports.txt stations import

set_file="$build/eastern-us.wx"
[[ -f "$set_file" ]] || make_sample "weather set" "$set_file" samples/eastern-us.awx import-awx

# Without a document of the user's, the sample set opens.
has_document=false
skip_next=false
for a in "$@"; do
  if $skip_next; then skip_next=false; continue; fi
  case "$a" in
    --settings) skip_next=true ;;
    -*) ;;
    *) has_document=true ;;
  esac
done
if ! $has_document && [[ -f "$set_file" ]]; then set -- "$@" "$set_file"; fi
exec "$bin/nimbulon" "$@"
