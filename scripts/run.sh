#!/usr/bin/env bash
# Builds Kovarin and starts it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${KOVARIN_BUILD_DIR:-$root/build}"
"$root/scripts/build.sh" --target kovarin-cli
exec "$build/cli/kovarin-cli" info "$@"
