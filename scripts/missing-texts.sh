#!/usr/bin/env bash
# Lists the texts a language still lacks: every text the sources mark for
# translation (Tr, TrNoop, TrArgs, TrC, TrNoopC, TrN, TrNArgs, QTr, QTrArgs) that the
# language's catalogues (lang/CODE/*.po) do not translate, or translate only
# as fuzzy; and the catalogues' entries the sources no longer use. The
# framework's phrases are checked by the unit tests (test_english_translation).
# Translations that do not fill the same places %1 … %9 as their Polish text
# are refused too (the program shows the Polish text for them).
# Polish is built in; only its plural forms come from a catalogue of the
# program's own (lib/PlxPolishPlurals.po): "pl" checks the texts with a number
# (TrN, TrNArgs) against it.
# Usage: scripts/missing-texts.sh [CODE [FOLDER]]   (default en, lang/CODE; pl: lib)
# Exit status 1 when a text is missing or refused, 0 when the language has them all.
set -euo pipefail
cd "$(dirname "$0")/.."
code="${1:-en}"
folder="${2:-lang/$code}"
keywords=(--keyword=Tr --keyword=TrNoop --keyword=TrArgs --keyword=TrC:1c,2 --keyword=TrNoopC:1c,2
  --keyword=QTr --keyword=QTrArgs --keyword=TrN:1,2 --keyword=TrNArgs:1,2)
if [ "$code" = pl ]; then
  folder="${2:-lib}"
  keywords=(--keyword=TrN:1,2 --keyword=TrNArgs:1,2)
fi
[ -d "$folder" ] || { echo "missing-texts: no folder $folder" >&2; exit 2; }
for tool in xgettext msgcat msgmerge msgattrib; do
  command -v "$tool" >/dev/null || { echo "missing-texts: $tool not found (Debian package gettext)" >&2; exit 2; }
done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# the marked texts of the sources
find lib core mes graphics platform dialogs app -name '*.cpp' -o -name '*.h' | LC_ALL=C sort > "$work/sources"
# (xgettext warns of every Polish letter: the texts are Polish on purpose)
xgettext --language=C++ --from-code=UTF-8 --no-wrap --sort-output \
  --keyword= "${keywords[@]}" \
  --files-from="$work/sources" -o "$work/marked.pot" 2> "$work/xgettext.log" || { cat "$work/xgettext.log" >&2; exit 2; }
touch "$work/marked.pot"
sed -i 's/charset=CHARSET/charset=UTF-8/' "$work/marked.pot"

# the language's catalogues as one
shopt -s nullglob
catalogues=("$folder"/*.po)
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
  echo "== $folder lacks $missing text(s):"
  sed -n '/^#:/,/^msgstr/p' "$work/untranslated.po" | grep -v '^msgstr'
fi
if ((fuzzy > 0)); then
  echo "== $folder has $fuzzy fuzzy text(s), read as missing:"
  sed -n '/^#:/,/^msgstr/p' "$work/fuzzy.po" | grep -v '^msgstr'
fi
if ((unused > 0)); then
  echo "== $folder translates $unused text(s) the sources no longer use:"
  sed -n '/^#~ msgid/,/^#~ msgstr/p' "$work/unused.po" | grep -v '^#~ msgstr'
fi
# translated entries whose places %1 … %9 differ from their Polish text's
msgattrib --no-wrap --translated --no-fuzzy --no-obsolete "$work/merged.po" > "$work/translated.po"
awk '
  function places(s,   out, i) { out = ""; for (i = 1; i <= 9; i++) if (index(s, "%" i)) out = out i; return out }
  function check() {
    if (id != "" && id != "\"\"" && str != "" && str != "\"\"" && places(id) != places(str)) print "msgid " id "\nmsgstr " str
    str = ""
  }
  /^msgid / { check(); field = "id"; id = substr($0, 7); next }
  /^msgid_plural / { field = ""; next }
  /^msgstr(\[[0-9]\])? / { check(); field = "str"; str = substr($0, index($0, " ") + 1); next }
  /^"/ { if (field == "id") id = id $0; else if (field == "str") str = str $0; next }
  { check(); id = ""; field = "" }
  END { check() }' "$work/translated.po" > "$work/places.txt"
refused="$(grep -c '^msgid ' "$work/places.txt" || true)"
if ((refused > 0)); then
  echo "== $folder has $refused text(s) whose places %1 … %9 differ from the Polish text's, refused:"
  cat "$work/places.txt"
fi
echo "$folder: $((total - missing - fuzzy - refused)) of $total marked texts translated"
((missing + fuzzy + refused == 0))
