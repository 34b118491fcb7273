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
          BEGIN { printf ".SS \"%s\"\n%s.\n.PP\n.nf\n", c, roff(toupper(substr(summary, 1, 1)) substr(summary, 2)) }
          # The usage lines, the command in bold; then the help as written.
          /^usage: / || (!body && /^ +nimbulon-cli /) {
            sub(/^(usage:)? +/, "")
            line = roff($0)
            sub(/^nimbulon\\-cli [^ ]+/, "\\fB&\\fR", line)
            print line
            next
          }
          !body { body = 1; print ".fi\n.PP\n.nf" }
          { print roff($0) }
          END { print ".fi" }'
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

    local options="" subcommands=""
    case ${words[1]} in
EOF
      for c in $(commands); do
        echo "        $c) options='$(options_of "$c")' subcommands='$(subcommands_of "$c")' ;;"
      done
      cat <<'EOF'
    esac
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
