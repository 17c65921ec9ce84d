#!/usr/bin/env bash
# Lists the texts a language still lacks: every text the sources mark for
# translation (Tr, TrNoop, TrArgs, TrC, TrNoopC, QTr, QTrArgs) that the
# language's catalogues (lang/CODE/*.po) do not translate, or translate only
# as fuzzy; and the catalogues' entries the sources no longer use. The
# framework's phrases are checked by the unit tests (test_english_translation).
# Usage: scripts/missing-texts.sh [CODE]   (default en)
# Exit status 1 when a text is missing, 0 when the language has them all.
set -euo pipefail
cd "$(dirname "$0")/.."
code="${1:-en}"
[ -d "lang/$code" ] || { echo "missing-texts: no folder lang/$code" >&2; exit 2; }
for tool in xgettext msgcat msgmerge msgattrib; do
  command -v "$tool" >/dev/null || { echo "missing-texts: $tool not found (Debian package gettext)" >&2; exit 2; }
done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# the marked texts of the sources
find lib core mes graphics platform dialogs app -name '*.cpp' -o -name '*.h' | LC_ALL=C sort > "$work/sources"
# (xgettext warns of every Polish letter: the texts are Polish on purpose)
xgettext --language=C++ --from-code=UTF-8 --no-wrap --sort-output \
  --keyword= --keyword=Tr --keyword=TrNoop --keyword=TrArgs --keyword=TrC:1c,2 --keyword=TrNoopC:1c,2 \
  --keyword=QTr --keyword=QTrArgs \
  --files-from="$work/sources" -o "$work/marked.pot" 2> "$work/xgettext.log" || { cat "$work/xgettext.log" >&2; exit 2; }
touch "$work/marked.pot"
sed -i 's/charset=CHARSET/charset=UTF-8/' "$work/marked.pot"

# the language's catalogues as one
shopt -s nullglob
catalogues=("lang/$code"/*.po)
if ((${#catalogues[@]})); then
  msgcat --use-first --no-wrap "${catalogues[@]}" -o "$work/all.po"
else
  printf 'msgid ""\nmsgstr "Content-Type: text/plain; charset=UTF-8\\n"\n' > "$work/all.po"
fi
msgmerge --quiet --no-fuzzy-matching --no-wrap "$work/all.po" "$work/marked.pot" -o "$work/merged.po"

# entries of a catalogue, the header left out (a msgid "" followed by its
# msgstr; a long text's msgid "" is followed by its first line)
entries() {
  awk -v p="^${2:-}msgid " -v s="^${2:-}msgstr" \
    'prev ~ p "\"\"$" && $0 ~ s {h++} $0 ~ p {n++} {prev = $0} END {print n - h}' "$1"
}
msgattrib --no-wrap --untranslated --no-obsolete "$work/merged.po" > "$work/untranslated.po"
msgattrib --no-wrap --only-fuzzy --no-obsolete "$work/merged.po" > "$work/fuzzy.po"
msgattrib --no-wrap --only-obsolete "$work/merged.po" > "$work/unused.po"
missing="$(entries "$work/untranslated.po")"
fuzzy="$(entries "$work/fuzzy.po")"
unused="$(entries "$work/unused.po" '#~ ')"
total="$(entries "$work/marked.pot")"
if ((missing > 0)); then
  echo "== lang/$code lacks $missing text(s):"
  sed -n '/^#:/,/^msgstr/p' "$work/untranslated.po" | grep -v '^msgstr'
fi
if ((fuzzy > 0)); then
  echo "== lang/$code has $fuzzy fuzzy text(s), read as missing:"
  sed -n '/^#:/,/^msgstr/p' "$work/fuzzy.po" | grep -v '^msgstr'
fi
if ((unused > 0)); then
  echo "== lang/$code translates $unused text(s) the sources no longer use:"
  sed -n '/^#~ msgid/,/^#~ msgstr/p' "$work/unused.po" | grep -v '^#~ msgstr'
fi
echo "lang/$code: $((total - missing - fuzzy)) of $total marked texts translated"
((missing + fuzzy == 0))
