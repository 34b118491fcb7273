#!/bin/sh
# What the manual page and the shell completion of nimbulon-cli say, taken
# from the tool itself at build time: its command list is the "Commands:"
# block of `nimbulon-cli help`, and each command's options and
# subcommands come from its own --help. A new command shows up in both
# once it is in that block and answers --help.
#
#   cli-doc.sh commands CLI               the command names, one a line
#   cli-doc.sh man CLI TEMPLATE OUT       writes the manual page: TEMPLATE
#                                          with the line '.\" <commands>'
#                                          replaced by every command's usage
#                                          and help
#   cli-doc.sh completion CLI OUT         writes the bash completion
set -eu
mode=$1
cli=$2

commands() {
  "$cli" help | awk '
    /^Commands:/ { inside = 1; next }
    inside && /^[ \t]*$/ { exit }
    inside && $1 ~ /^[a-z][a-z0-9-]*$/ { print $1 }'
}

# The words of a command's --help that are options (--name), and --help.
options_of() {
  { "$cli" "$1" --help | grep -o -- '--[a-z][a-z0-9-]*' || true; echo --help; } | sort -u | tr '\n' ' '
}

# The values an option of the command's usage takes, where the usage lists
# them ("--level 0|1|2" gives --level=0,1,2), one option a word.
values_of() {
  "$cli" "$1" --help | awk '
    /^usage: / { usage = 1 }
    usage && !/^(usage: | )/ { exit }
    usage {
      for (i = 1; i < NF; ++i) {
        value = $(i + 1)
        gsub(/[][()]/, "", value)
        if ($i ~ /^\[?--[a-z][a-z0-9-]*$/ && value ~ /^[A-Za-z0-9]+(\|[A-Za-z0-9]+)+$/) {
          option = $i
          sub(/^\[/, "", option)
          gsub(/\|/, ",", value)
          print option "=" value
        }
      }
    }' | sort -u | tr '\n' ' '
}

# The subcommands a command's usage lines name ("nimbulon-cli stations
# import ..." gives import): lower-case words right after the command.
subcommands_of() {
  "$cli" "$1" --help | awk -v c="$1" '
    { for (i = 1; i < NF; ++i) if ($i == "nimbulon-cli" && $(i + 1) == c && $(i + 2) ~ /^[a-z][a-z0-9-]*$/) print $(i + 2) }' |
    sort -u | tr '\n' ' '
}

case $mode in
  commands)
    commands
    ;;
  man)
    template=$3
    out=$4
    {
      sed -n '/^\.\\" <commands>$/q;p' "$template"
      echo '.SH COMMANDS'
      for c in $(commands); do
        summary=$("$cli" help | awk -v c="$c" '$1 == c { $1 = ""; sub(/^ +/, ""); print; exit }')
        "$cli" "$c" --help | awk -v c="$c" -v summary="$summary" '
          function roff(text) {
            gsub(/\\/, "\\e", text)
            gsub(/-/, "\\-", text)
            gsub(/\302\260/, "\\(de", text)
            if (text ~ /^[.\047]/) text = "\\&" text
            return text
          }
          # One usage of the command, wrapped at the blanks outside brackets
          # (inside them only for a group too long for a line) into lines of
          # at most 72 columns (80 with the page indent), the command in
          # bold, the lines after the first indented.
          function synopsis(s,   n, i, ch, depth, word, words, line) {
            n = 0; depth = 0; word = ""
            for (i = 1; i <= length(s); ++i) {
              ch = substr(s, i, 1)
              if (ch == "[" || ch == "(") ++depth
              if (ch == "]" || ch == ")") --depth
              if (ch == " " && (depth == 0 || length(word) >= 48)) {
                if (word != "") words[++n] = word
                word = ""
              } else {
                word = word ch
              }
            }
            if (word != "") words[++n] = word
            line = words[1] " " words[2]
            for (i = 3; i <= n; ++i) {
              if (length(line) + 1 + length(words[i]) > 72) {
                emit(line)
                line = "    " words[i]
              } else {
                line = line " " words[i]
              }
            }
            emit(line)
          }
          function emit(line) {
            line = roff(line)
            sub(/^nimbulon\\-cli [^ ]+/, "\\fB&\\fR", line)
            print line
          }
          BEGIN { printf ".SS \"%s\"\n%s.\n.PP\n.nf\n", c, roff(toupper(substr(summary, 1, 1)) substr(summary, 2)) }
          # The usage: a line for each form of the command, each with the
          # indented lines that go on with it.
          !body && /^usage: / { sub(/^usage: +/, ""); forms[++nforms] = $0; next }
          !body && /^ +/ {
            sub(/^ +/, "")
            if ($0 ~ /^nimbulon-cli /) forms[++nforms] = $0; else forms[nforms] = forms[nforms] " " $0
            next
          }
          !body {
            for (f = 1; f <= nforms; ++f) synopsis(forms[f])
            print ".fi\n.PP"
            body = 1
          }
          # The help, filled to the page: "name: text" lines with the
          # indented lines under them as tagged paragraphs, the rest as one
          # paragraph.
          /^[a-z][a-z-]*: +[^ ]/ {
            label = $0; sub(/:.*/, ":", label)
            text = substr($0, length(label) + 1); sub(/^ +/, "", text)
            printf ".TP 9\n\\fB%s\\fR\n%s\n", roff(label), roff(text)
            tagged = 1
            next
          }
          tagged && /^ +/ { sub(/^ +/, ""); print roff($0); next }
          {
            if (tagged) print ".PP"
            tagged = 0
            print roff($0)
          }
          END { if (!body) { for (f = 1; f <= nforms; ++f) synopsis(forms[f]); print ".fi" } }'
      done
      sed -n '/^\.\\" <commands>$/,$p' "$template" | sed 1d
    } >"$out.tmp"
    mv -f "$out.tmp" "$out"
    ;;
  completion)
    out=$3
    list=$(commands | tr '\n' ' ')
    {
      cat <<'EOF'
# bash completion for nimbulon-cli                      -*- shell-script -*-
# Made at build time from the tool's own help (packaging/cli-doc.sh).

_nimbulon_cli()
{
    local cur prev words cword
    _init_completion || return

    if ((cword == 1)); then
EOF
      echo "        COMPREPLY=(\$(compgen -W '${list}help --help --version' -- \"\$cur\"))"
      cat <<'EOF'
        return
    fi

    local options="" subcommands="" values=""
    case ${words[1]} in
EOF
      for c in $(commands); do
        echo "        $c) options='$(options_of "$c")' subcommands='$(subcommands_of "$c")' values='$(values_of "$c")' ;;"
      done
      cat <<'EOF'
    esac
    local value
    for value in $values; do
        if [[ $prev == "${value%%=*}" ]]; then
            value=${value#*=}
            COMPREPLY=($(compgen -W "${value//,/ }" -- "$cur"))
            return
        fi
    done
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
    elif ((cword == 2)) && [[ -n ${subcommands// /} ]]; then
        COMPREPLY=($(compgen -W "$subcommands" -- "$cur"))
    else
        _filedir
    fi
} &&
    complete -F _nimbulon_cli nimbulon-cli

# ex: filetype=sh
EOF
    } >"$out.tmp"
    mv -f "$out.tmp" "$out"
    ;;
  *)
    echo "usage: cli-doc.sh commands|help|completion CLI ..." >&2
    exit 2
    ;;
esac
