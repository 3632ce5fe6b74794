#!/usr/bin/env bash
# Unpacks the source of one Debian package into a folder, for a build that cannot use
# the machine's own library (the Windows cross build). The version is the one installed
# for the machine, so both builds use the same code. The sources come through apt from
# the machine's own Debian archives; apt's state stays in a temporary folder.
#
#   debian-source.sh <source package> <installed binary package> <folder>
set -euo pipefail
package="$1"; installed="$2"; dest="$3"
[ -f "$dest/.unpacked" ] && exit 0

version="$(dpkg-query -W -f='${source:Version}' "$installed")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/parts" "$work/lists/partial" "$work/cache/archives/partial"
# The archives the machine installs from, as source archives.
for f in /etc/apt/sources.list.d/*.sources; do
  [ -e "$f" ] && sed 's/^Types:.*/Types: deb-src/' "$f" > "$work/parts/$(basename "$f")"
done
: > "$work/sources.list"
if [ -f /etc/apt/sources.list ]; then
  sed -n 's/^deb /deb-src /p' /etc/apt/sources.list > "$work/sources.list"
fi
apt_opts=(-q -o "Dir::Etc::SourceList=$work/sources.list" -o "Dir::Etc::SourceParts=$work/parts"
          -o "Dir::State::Lists=$work/lists" -o "Dir::Cache=$work/cache" -o "APT::Sandbox::User=root")
apt-get "${apt_opts[@]}" update >/dev/null
(cd "$work" && apt-get "${apt_opts[@]}" source --download-only "$package=$version" >/dev/null)
rm -rf "$dest"
mkdir -p "$(dirname "$dest")"
dpkg-source --no-check -x "$work/${package}_${version#*:}.dsc" "$dest" >/dev/null
touch "$dest/.unpacked"
echo "debian-source: $package $version in $dest"
