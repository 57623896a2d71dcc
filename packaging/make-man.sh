#!/bin/sh
# make-man.sh HELP2MAN KOVARIN KOVARIN_CLI OUTDIR: both man pages from the programs' own --help
# and --version; kovarin-cli's page has a section per command, each with that command's --help,
# the commands taken from the CLI's own tree (its completion script).
set -eu
help2man=$1 kov=$2 cli=$3 out=$4
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Text shown as is in roff: backslashes escaped, no line read as a request.
roff_text() { sed -e 's/\\/\\e/g' -e "s/^\\([.']\\)/\\\\\\&\\1/"; }

# help2man knows the usage line by its English word only: the wrappers leave it out, and the
# synopsis comes from the include files.
mkdir "$tmp/bin"
for prog in "$kov" "$cli"; do
  printf '#!/bin/sh\n"%s" "$@" | sed -e "/^사용법:/d"\n' "$prog" >"$tmp/bin/${prog##*/}"
  chmod +x "$tmp/bin/${prog##*/}"
done

# The NAME lines go in through include files: help2man would take --name for Latin-1.
printf '[NAME]\nkovarin \\- Kovarin 가계부의 창 프로그램\n[SYNOPSIS]\n.B kovarin\n[\\-\\-help] [\\-\\-version] [Qt 옵션...]\n' >"$tmp/kovarin.h2m"
{
  printf '[NAME]\nkovarin-cli \\- Kovarin 가계부의 명령줄 도구\n'
  printf '[SYNOPSIS]\n.B kovarin-cli\n[옵션] 명령 [명령의 옵션과 인자]\n'
  echo '[명령]'
  echo '각 명령의 도움말입니다 (kovarin-cli 명령 --help).'
  "$cli" completion bash | sed -n 's/^    "\([a-z][a-z -]*\)")$/\1/p' | while read -r words; do
    echo ".SS \"kovarin-cli $words\""
    echo '.nf'
    # shellcheck disable=SC2086
    "$cli" $words --help | roff_text
    echo '.fi'
  done
} >"$tmp/cli.h2m"

"$help2man" --no-info --no-discard-stderr --section=1 --locale=C.UTF-8 \
  --include="$tmp/cli.h2m" \
  --output="$out/kovarin-cli.1" "$tmp/bin/${cli##*/}"
"$help2man" --no-info --no-discard-stderr --section=1 --locale=C.UTF-8 \
  --include="$tmp/kovarin.h2m" --output="$out/kovarin.1" "$tmp/bin/${kov##*/}"
