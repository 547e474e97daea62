#!/usr/bin/env bash
# The source tarball (tools/make-tarball --work-tree), made from the work
# tree's tracked files as a commit (HEAD when nothing changed), which its
# first header names: it holds exactly that commit's files, each the same bytes and mode, under
# tolvenra-VERSION/; a second one, made under another umask, time zone and
# locale, is the same bytes; and, in the host build, it configures to the
# same targets as this build, so it builds everything this build does with
# nothing fetched (configured with no network). The tarball stays at TARBALL for the package tests.
#   tarball_test.sh SOURCE_DIR TARBALL BUILD_DIR [TOOLCHAIN_FILE]
set -u
root="$1" tarball="$2" build="$3" toolchain="${4:-}"
source "$root/tests/x11/lib.sh"
source "$root/tests/deb/lib.sh"
command -v git >/dev/null && git -C "$root" rev-parse --git-dir >/dev/null 2>&1 ||
  { echo "SKIP: $root is no git work tree, so there is no commit to make the tarball from"; exit 77; }
version="$(sed -n 's/^version=//p' "$root/tools/make-release")"
out="${tarball%/*}"
rm -rf "$out"
made="$("$root/tools/make-tarball" "$out" --work-tree)" || { echo "tools/make-tarball failed"; exit 1; }
check "it is $tarball" '[ "$made" = "$tarball" ] && [ -s "$tarball" ]'
commit="$(gzip -dc "$tarball" | head -c 1024 | grep -ao 'comment=[0-9a-f]\{40\}' | cut -d= -f2)"
check "it names its commit ($commit), whose tree is the work tree's tracked files" \
  '[ -n "$commit" ] && [ -z "$(git -C "$root" diff "$commit" --stat -- .)" ]'
if [ -z "$(git -C "$root" status --porcelain --untracked-files=no)" ]; then
  check "with nothing changed, that commit is HEAD" '[ "$commit" = "$(git -C "$root" rev-parse HEAD)" ]'
fi
echo "   $(stat -c %s "$tarball") bytes, commit $commit"

top="tolvenra-$version"
listed="$(tar -tzf "$tarball" | grep -v '/$' | LC_ALL=C sort)"
expected="$(git -C "$root" ls-tree -r --name-only "$commit" | sed "s#^#$top/#" | LC_ALL=C sort)"
check "it holds the commit's $(wc -l <<<"$expected") files under $top/, and nothing else" \
  '[ "$listed" = "$expected" ]' || diff <(echo "$expected") <(echo "$listed") | head -n 20
mkdir "$scratch/unpacked"
tar -xzf "$tarball" -C "$scratch/unpacked"
tree="$scratch/unpacked/$top"
# git compares the unpacked tree with the commit, content and executable
# bit, through an index of the test's own: the repository's stays as it is.
export GIT_INDEX_FILE="$scratch/index"
git -C "$root" read-tree "$commit"
check "every file is the commit's, bytes and mode" \
  'git -C "$root" --work-tree="$tree" diff --quiet' ||
  git -C "$root" --work-tree="$tree" diff --stat | tail -n 5
unset GIT_INDEX_FILE
check "no file or folder is writable by group or others, and root owns them" \
  '! tar -tvzf "$tarball" | grep -qvE "^(l.{9}|[-d]r.[-x]r-[-x]r-[-x]) root/root "'

(umask 077 && TZ=Asia/Tokyo LC_ALL=C.UTF-8 "$root/tools/make-tarball" "$scratch/again" --work-tree) >/dev/null
check "made again under another umask, time zone and locale, it is the same bytes" \
  'cmp "$tarball" "$scratch/again/${tarball##*/}"'

# The same configuration from the tarball: the same build rules' outputs.
# Only the host build, which builds the page and the tools too.
if [ -z "$toolchain" ] && [ -f "$build/build.ninja" ]; then
  option() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
  # With no network at all where a namespace can be had: nothing is fetched.
  offline=()
  if unshare -n true 2>/dev/null; then offline=(unshare -n); elif unshare -rn true 2>/dev/null; then offline=(unshare -rn); fi
  echo "   configuring ${offline[*]:+with no network (${offline[*]})}"
  if "${offline[@]}" cmake -S "$tree" -B "$scratch/configured" -G Ninja -DCMAKE_BUILD_TYPE="$(option CMAKE_BUILD_TYPE)" \
       -DTOLVENRA_STRICT="$(option TOLVENRA_STRICT)" >"$scratch/configure.log" 2>&1; then
    # BUILD SOURCE: every file of the tree or the build that the rules
    # name, the two folders' own names left out (CMake's and the system's
    # files differ with how the cache was first made).
    targets() {
      ninja -C "$1" -t targets all | sed "s/: .*//; s#^$1/##; s#^$2/#source/#" | grep -v '^/' | LC_ALL=C sort
    }
    ours="$(targets "$build" "$root")" theirs="$(targets "$scratch/configured" "$tree")"
    check "configured from the tarball, its rules name this build's $(wc -l <<<"$ours") files" \
      '[ "$ours" = "$theirs" ]' || diff <(echo "$ours") <(echo "$theirs") | head -n 20
  else
    check "configured from the tarball" false
    tail -n 20 "$scratch/configure.log"
  fi
fi
finish
