#!/usr/bin/env bash
# Run by wine-test: makes a throw-away RSA key pair, signs a file with it, serves the scratch
# folder over loopback HTTP, and runs the Windows test program on them. The private key lives
# only in the scratch folder of this run.
set -euo pipefail
dir="$VELMORA_SCRATCH/update"
mkdir -p "$dir"
cd "$dir"
openssl genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:2048 -out test.key 2>/dev/null
openssl pkey -in test.key -pubout -outform DER -out test.pub
openssl genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:2048 -out other.key 2>/dev/null
openssl pkey -in other.key -pubout -outform DER -out other.pub
head -c 300000 /dev/urandom > installer.bin
openssl dgst -sha256 -sign test.key -out installer.sig installer.bin
printf '3.2\r\n' > version.txt

port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 -m http.server "$port" --bind 127.0.0.1 --directory "$dir" >/dev/null 2>&1 &
server=$!
trap 'kill $server 2>/dev/null || true' EXIT
end=$((SECONDS + 60))
until python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/version.txt')" 2>/dev/null; do
  [ "$SECONDS" -lt "$end" ] || { echo "FAIL: the loopback server did not answer within 60 s"; exit 1; }
  sleep 0.1
done
VELMORA_UPDATE_DIR="$VELMORA_SCRATCH_WIN\\update" VELMORA_UPDATE_URL="http://127.0.0.1:$port" \
  $WINE "$VELMORA_WIN64_BIN/update_wine_tests.exe"
