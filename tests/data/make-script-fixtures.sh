#!/usr/bin/env bash
# ID3v2 tags in the scripts readers write, by real taggers (Debian's eyeD3 and python3-mutagen's
# mid3v2), on copies of the smallest audio fixture: what `sync --from-v2` must spell in Latin
# letters. make-fixtures.sh runs it after the audio; it runs alone as well.
set -euo pipefail
cd "$(dirname "$0")"

audio=l3-mpeg25-cbr8-mono.mp3

# mid3v2 NAME TITLE ARTIST [ALBUM]: version 2.4, UTF-8.
mid3() {
  cp "$audio" "$1"
  mid3v2 -t "$2" -a "$3" ${4:+-A "$4"} "$1" >/dev/null
}
# eyed3 NAME TITLE ARTIST [ALBUM]: version 2.3, UTF-16 with BOM.
eyed3() {
  cp "$audio" "$1"
  eyeD3 --quiet --to-v2.3 --encoding utf16 -t "$2" -a "$3" ${4:+-A "$4"} "$1" >/dev/null
}

eyed3 script-cyrillic.mp3 "Щелкунчик" "Пётр Чайковский" "Юлия"
mid3 script-greek.mp3 "Συννεφιασμένη Κυριακή" "Βασίλης Τσιτσάνης"
eyed3 script-kana.mp3 "つけまつける" "きゃりーぱみゅぱみゅ"
mid3 script-kanji.mp3 "千と千尋の神隠し" "椎名林檎"
mid3 script-chinese.mp3 "晴天" "周杰伦"
eyed3 script-korean.mp3 "봄날" "방탄소년단"
mid3 script-arabic.mp3 "كيفك إنت" "فيروز"
eyed3 script-hebrew.mp3 "שיר לשלום" "עומר אדם"
mid3 script-hindi.mp3 "लग जा गले" "लता मंगेशकर"
eyed3 script-thai.mp3 "ความรัก" "ธงไชย แมคอินไตย์"
mid3 script-polish.mp3 "Zażółć gęślą jaźń" "Łukasz Żal"
eyed3 script-vietnamese.mp3 "Diễm xưa" "Trịnh Công Sơn"
