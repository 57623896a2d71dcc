#!/bin/bash
# The installed layout: `cmake --install` into a DESTDIR, then the installed programs and files
# as a user meets them: kovarin-cli's commands (the picture module found from bin/), the same
# data and settings as a build-tree run, the menu entry and AppStream data validated, both man
# pages, and bash completion driven through COMP_WORDS as bash does.
# usage: install-test.sh BUILD_DIR
set -u
BUILD=${1:?build folder}
skip() { echo "SKIP: $*"; exit 77; }
for tool in desktop-file-validate appstreamcli man lexgrog; do
  command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/setup.sh --test installs it)"
done
W=$(mktemp -d "${TMPDIR:-/tmp}/kovarin-install.XXXXXX")
trap 'rm -rf "$W"' EXIT
export HOME=$W/home XDG_CONFIG_HOME=$W/home/config XDG_DATA_HOME=$W/home/data LC_ALL=C.UTF-8
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"
PROBLEMS=()
fail() { PROBLEMS+=("$*"); }

ROOT=$W/root
DESTDIR=$ROOT cmake --install "$BUILD" --prefix /usr >"$W/install.log" 2>&1 ||
  { cat "$W/install.log"; exit 1; }
U=$ROOT/usr
CLI=$U/bin/kovarin-cli
ARCH=$(gcc -print-multiarch 2>/dev/null || dpkg-architecture -qDEB_HOST_MULTIARCH)
APP=org.kovarin.kovarin
for f in bin/kovarin bin/kovarin-cli "lib/$ARCH/kovarin/libkovarin_graph_png.so" \
  share/applications/$APP.desktop share/metainfo/$APP.metainfo.xml \
  share/icons/hicolor/scalable/apps/$APP.svg share/icons/hicolor/48x48/apps/$APP.png \
  share/icons/hicolor/256x256/apps/$APP.png share/man/man1/kovarin.1.gz share/man/man1/kovarin-cli.1.gz \
  share/bash-completion/completions/kovarin-cli share/zsh/vendor-completions/_kovarin-cli \
  share/doc/kovarin/README.md share/doc/kovarin/copyright; do
  [ -f "$U/$f" ] || fail "not installed: /usr/$f"
done
# The module is found through the installed layout, not beside the program.
[ -e "$U/bin/libkovarin_graph_png.so" ] && fail "the picture module is in bin/"

# Installed commands, on the data folder a build-tree run uses (no --data: the XDG default).
DAY="\"year\":2026,\"month\":3,\"day\":14"
printf '%s\n' "{$DAY,\"kind\":0,\"subKind\":1,\"category\":\"식비\",\"memo\":\"점심\",\"amount\":6000}" |
  "$BUILD/cli/kovarin-cli" --data "$XDG_DATA_HOME/Kovarin" --create add >/dev/null ||
  fail "build-tree kovarin-cli add failed"
"$BUILD/cli/kovarin-cli" info >"$W/info.build" 2>&1 || fail "build-tree info failed: $(cat "$W/info.build")"
"$CLI" info >"$W/info.installed" 2>&1 || fail "installed info failed: $(cat "$W/info.installed")"
grep -q "자료 1" "$W/info.installed" || fail "installed info does not see the entry: $(cat "$W/info.installed")"
cmp -s "$W/info.build" "$W/info.installed" ||
  fail "installed and build-tree info differ: $(diff "$W/info.build" "$W/info.installed")"
"$CLI" graph monthly --month 2026-03 --png "$W/graph.png" >"$W/graph.log" 2>&1 ||
  fail "installed graph monthly --png failed: $(cat "$W/graph.log")"
[ "$(head -c 8 "$W/graph.png" 2>/dev/null | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] ||
  fail "graph monthly --png wrote no PNG"
# A prefix of the user's own (as ~/.local): the module is found there the same way.
cmake --install "$BUILD" --prefix "$W/local" >"$W/install-local.log" 2>&1 || fail "install into a prefix failed"
"$W/local/bin/kovarin-cli" graph monthly --month 2026-03 --png "$W/graph-local.png" >"$W/graph.log" 2>&1 ||
  fail "graph monthly --png under a home prefix failed: $(cat "$W/graph.log")"
cmp -s "$W/graph.png" "$W/graph-local.png" || fail "the two installs drew different graphs"
"$CLI" completion bash >"$W/completion.bash" || fail "installed completion bash failed"
cmp -s "$W/completion.bash" "$U/share/bash-completion/completions/kovarin-cli" ||
  fail "the installed completion is not what completion bash prints"
"$CLI" completion fish >/dev/null 2>&1 && fail "completion fish was accepted"
if command -v zsh >/dev/null; then
  zsh -n "$U/share/zsh/vendor-completions/_kovarin-cli" || fail "the zsh completion does not parse"
fi

# Menu entry and AppStream data.
desktop-file-validate "$U/share/applications/$APP.desktop" >"$W/desktop.log" 2>&1 ||
  fail "desktop-file-validate: $(cat "$W/desktop.log")"
[ -s "$W/desktop.log" ] && fail "desktop-file-validate says: $(cat "$W/desktop.log")"
grep -q '^Keywords=.*가계부' "$U/share/applications/$APP.desktop" || fail "no 가계부 in Keywords"
appstreamcli validate --no-net --pedantic "$U/share/metainfo/$APP.metainfo.xml" >"$W/as.log" 2>&1 ||
  fail "appstreamcli validate: $(cat "$W/as.log")"
grep -qE '^[EWI]:' "$W/as.log" && fail "appstreamcli validate --pedantic says: $(cat "$W/as.log")"

# Man pages: no warning, a NAME lexgrog reads with its Hangul, a section for every command.
for page in kovarin kovarin-cli; do
  warnings=$(MANWIDTH=80 man --warnings -l "$U/share/man/man1/$page.1.gz" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man --warnings $page: $warnings"
  name=$(lexgrog "$U/share/man/man1/$page.1.gz" 2>&1)
  [[ $name == *"\"$page - Kovarin 가계부의 "* ]] || fail "lexgrog $page: $name"
done
MAN_TEXT=$(MANWIDTH=200 man -l "$U/share/man/man1/kovarin-cli.1.gz" 2>/dev/null)

# The commands a command's --help lists ("명령:" up to the next blank line).
commands_of() {
  # shellcheck disable=SC2086
  "$CLI" $1 --help | awk '/^명령:/{on=1; next} on && /^$/{on=0} on && /^  [a-z]/{print $1}'
}
# What the installed completion offers for the words (the last one is being completed).
offered() {
  bash -c 'source "$1"; shift; COMP_WORDS=(kovarin-cli "$@"); COMP_CWORD=$#; cd "$0"
    _kovarin_cli; printf "%s\n" "${COMPREPLY[@]}"' "$W" "$U/share/bash-completion/completions/kovarin-cli" "$@"
}
# Every command --help lists, at every depth, is offered after its parent and has its section.
walk() {
  local words=$1 sub
  for sub in $(commands_of "$words"); do
    # shellcheck disable=SC2086
    offered $words "" | grep -qx -- "$sub" || fail "completion after '$words' lacks $sub"
    grep -q "^   kovarin-cli ${words:+$words }$sub\$" <<<"$MAN_TEXT" ||
      fail "the man page has no section for '${words:+$words }$sub'"
    walk "${words:+$words }$sub"
  done
}
[ -n "$(commands_of "")" ] || fail "kovarin-cli --help lists no command"
walk ""

touch "$W/ledger-march.png"
# words|what must be offered|what must not be
CASES=(
  "graph monthly --mon|--month|--scale"
  "gr|graph|info"
  "--da|--data|--create"
  "--data $W gra|graph|"
  "completion z|zsh|bash"
  "graph monthly --png ledger-m|ledger-march.png|--month"
  "card a|add|list"
)
for c in "${CASES[@]}"; do
  IFS='|' read -r words want unwanted <<<"$c"
  # shellcheck disable=SC2086
  got=$(offered $words)
  grep -qx -- "$want" <<<"$got" || fail "completing '$words' does not offer $want (got: $got)"
  [ -n "$unwanted" ] && grep -qx -- "$unwanted" <<<"$got" && fail "completing '$words' offers $unwanted"
done

if [ ${#PROBLEMS[@]} -gt 0 ]; then
  printf 'FAIL: %s\n' "${PROBLEMS[@]}"
  exit 1
fi
echo "installed layout: all checks passed"
