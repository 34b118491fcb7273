#!/bin/sh
# Seeds for fuzz_http_response and fuzz_gzip from the samples and fixtures:
# the shipped table and cycle file as a server sends them (with a length,
# in chunks, to the end of the connection, gzip-encoded, cut, after a
# redirect or an interim answer), and the compressed samples as they are.
#   fuzz/make_download_corpus.sh   (from the top of the tree)
set -eu
out=fuzz/corpus
http=$out/http_response
gz=$out/gzip
rm -rf "$http" "$gz"
mkdir -p "$http" "$gz"
table=samples/metars-cache.csv
cycle=samples/noaa-cycle.txt
packed=samples/metars-cache.csv.gz

# A seed: how the connection ends (\000 not, \001 in order, \002 broken
# off), the size of the pieces (\000 all at once), then the answer.
seed() {
  name=$1 end=$2 piece=$3
  shift 3
  { printf "$end$piece"; cat "$@"; } > "$http/$name"
}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
head_length() { printf 'HTTP/1.1 200 OK\r\nContent-Type: text/csv\r\nContent-Length: %s\r\n\r\n' "$(wc -c < "$1")"; }
head_length "$table" > "$tmp/length"
seed length '\000' '\000' "$tmp/length" "$table"
seed length-in-pieces '\000' '\007' "$tmp/length" "$table"
printf 'HTTP/1.0 200 OK\nConnection: close\n\n' > "$tmp/to-end"
seed to-end '\001' '\000' "$tmp/to-end" "$cycle"
seed to-end-reset '\002' '\061' "$tmp/to-end" "$cycle"
head -c 3000 "$table" > "$tmp/cut"
seed length-cut '\001' '\000' "$tmp/length" "$tmp/cut"
printf 'HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n' > "$tmp/chunked"
split -b 1500 "$table" "$tmp/part."
for part in "$tmp"/part.*; do
  printf '%x;n=1\r\n' "$(wc -c < "$part")" >> "$tmp/chunked"
  cat "$part" >> "$tmp/chunked"
  printf '\r\n' >> "$tmp/chunked"
done
printf '0\r\nX-Trailer: done\r\n\r\n' >> "$tmp/chunked"
seed chunked '\000' '\000' "$tmp/chunked"
seed chunked-in-pieces '\002' '\003' "$tmp/chunked"
printf 'HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: %s\r\n\r\n' "$(wc -c < "$packed")" > "$tmp/gzip"
seed gzip '\000' '\000' "$tmp/gzip" "$packed"
printf 'HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 103 Early Hints\r\nLink: </x>\r\n\r\n' > "$tmp/interim"
seed interim '\001' '\000' "$tmp/interim" "$tmp/length" "$table"
printf 'HTTP/1.1 302 Found\r\nLocation: /data/cache/metars.cache.csv.gz\r\nContent-Length: 0\r\n\r\n' > "$tmp/redirect"
seed redirect '\000' '\000' "$tmp/redirect"
printf 'HTTP/1.1 404 Not Found\r\nContent-Type: text/html\r\nContent-Length: 9\r\n\r\nnot here.' > "$tmp/missing"
seed missing '\001' '\000' "$tmp/missing"
printf 'HTTP/1.1 200 OK\r\nX-Folded: a\r\n  b\r\nContent-Length: 2, 2\r\n\r\nok' > "$tmp/folded"
seed folded '\000' '\001' "$tmp/folded"

cp "$packed" "$gz/metars-cache.csv.gz"
cp tests/fixtures/import/quoted-columns.csv.gz "$gz/quoted-columns.csv.gz"
cp tests/fixtures/import/damaged.csv.gz "$gz/damaged.csv.gz"
cat "$packed" tests/fixtures/import/quoted-columns.csv.gz > "$gz/two-members.gz"
head -c 200 "$packed" > "$gz/cut.gz"
gzip -9 -n -c "$cycle" > "$gz/noaa-cycle.txt.gz"
