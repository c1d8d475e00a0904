#!/bin/sh
# Makes the certificates of the TLS tests: a test authority and, signed by
# it, a server certificate for localhost, 127.0.0.1 and 127.0.0.2, one for
# another host name, an expired one, and one for the real host names of the
# web services the presets ask (the tests reach them through the test
# SOCKS5 proxy, which takes every such name to 127.0.0.1); and a
# certificate from an authority nobody trusts. Valid from 2020 for a century, so they are made once and
# committed, and a machine whose clock is off still takes them:
#   cd tests/data/tls && sh make-certs.sh
set -eu
from=20200101000000Z
until=21200101000000Z
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '[ca]\ndefault_ca=t\n[t]\ndatabase=%s/index\nserial=%s/serial\nnew_certs_dir=%s\npolicy=p\ndefault_md=sha256\ncopy_extensions=none\nunique_subject=no\n[p]\ncommonName=supplied\n' \
    "$work" "$work" "$work" >"$work/ca.cnf"
: >"$work/index"
echo 01 >"$work/serial"

key() { openssl genpkey -algorithm EC -pkeyopt ec_paramgen_curve:P-256 -out "$1.key" 2>/dev/null; }
# sign name issuer extensions startdate enddate (issuer "self": self-signed)
sign() {
    openssl req -new -key "$1.key" -subj "/CN=$1" -out "$work/$1.csr"
    printf '%s\n' "$3" | tr ';' '\n' >"$work/$1.ext"
    if [ "$2" = self ]; then issuer="-selfsign -keyfile $1.key"; else issuer="-cert $2.pem -keyfile $2.key"; fi
    # shellcheck disable=SC2086
    openssl ca -batch -config "$work/ca.cnf" $issuer -in "$work/$1.csr" -out "$1.pem" -startdate "$4" -enddate "$5" \
        -extfile "$work/$1.ext" -notext 2>/dev/null
}
authority='basicConstraints=critical,CA:TRUE;keyUsage=critical,keyCertSign,cRLSign'
server='basicConstraints=CA:FALSE;keyUsage=digitalSignature;extendedKeyUsage=serverAuth;subjectAltName='
services=serpapi.com,api.valueserp.com,www.mojeek.com,api.dataforseo.com,www.googleapis.com,www.bing.com
services=$services,suggestqueries.google.com,api.bing.com,duckduckgo.com,search.yahoo.com,completion.amazon.com
services=$services,api.keywordseverywhere.com,ssl.bing.com
for name in ca untrusted-ca localhost other-host expired untrusted services; do key $name; done
sign ca self "$authority" $from $until
sign untrusted-ca self "$authority" $from $until
sign localhost ca "${server}DNS:localhost,IP:127.0.0.1,IP:127.0.0.2" $from $until
sign other-host ca "${server}DNS:other.example" $from $until
sign expired ca "${server}DNS:localhost,IP:127.0.0.1" 20000101000000Z 20010101000000Z
sign untrusted untrusted-ca "${server}DNS:localhost,IP:127.0.0.1" $from $until
sign services ca "${server}DNS:$(echo "$services" | sed 's/,/,DNS:/g')" $from $until
rm -f ca.key untrusted-ca.key
