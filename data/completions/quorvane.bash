# bash completion for Quorvane, installed as both quorvane and quorvane-cli
# so that bash-completion loads it for either name: the window's options and
# files; quorvane-cli's commands, each command's options, the translation
# names of search --translation and files. Uses bash's own compgen only,
# so it works with or without the bash-completion package.

# Sets COMPREPLY to the words of $1 that begin with $2, each led by $3.
_quorvane_words()
{
    local word
    COMPREPLY=()
    for word in $1; do
        if [[ $word == "$2"* ]]; then
            COMPREPLY+=("$3$word")
        fi
    done
}

# Sets COMPREPLY to the files (or with -d, the folders) that begin with $2,
# each led by $3.
_quorvane_files()
{
    local kind=-f prefix
    if [[ $1 == -d ]]; then
        kind=-d
        shift
    fi
    prefix=$2
    compopt -o filenames 2>/dev/null
    mapfile -t COMPREPLY < <(compgen "$kind" -- "$1")
    COMPREPLY=("${COMPREPLY[@]/#/$prefix}")
}

_quorvane()
{
    local cur=${COMP_WORDS[COMP_CWORD]}
    if [[ $cur == -* ]]; then
        _quorvane_words "-h --help -v --version" "$cur"
    else
        _quorvane_files "$cur"
    fi
}

_quorvane_cli()
{
    local cur=${COMP_WORDS[COMP_CWORD]} prev= option= lead= command= word i
    local commands="find extract list diff search inspect"
    local valued="-n --number --infos -o --output -d --directory --hex --text --translation"
    ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}

    # The option whose value is being typed: --name=VALUE in one word, or
    # split at "=" by bash, or a value option in the word before.
    if [[ $cur == --*=* ]]; then
        option=${cur%%=*} lead=${cur%%=*}= cur=${cur#*=}
    elif [[ $cur == = && $prev == --* ]]; then
        option=$prev cur=
    elif [[ $prev == = ]] && ((COMP_CWORD > 1)) && [[ ${COMP_WORDS[COMP_CWORD - 2]} == --* ]]; then
        option=${COMP_WORDS[COMP_CWORD - 2]}
    elif [[ " $valued " == *" $prev "* ]]; then
        option=$prev
    fi

    # The command: the first word that is no option, no option's value and
    # comes before "--"; after "--" every word is a name.
    local ended=
    for ((i = 1; i < COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        if [[ $word == -- ]]; then
            ended=1
            break
        elif [[ " $valued " == *" $word "* && ${COMP_WORDS[i + 1]} != = ]]; then
            ((i++))
        elif [[ $word == = ]]; then
            ((i++))
        elif [[ -z $command && $word != -* && " $commands " == *" $word "* ]]; then
            command=$word
        fi
    done

    case $option in
    --translation)
        _quorvane_words "ansi oem ascii mac ebcdic" "$cur" "$lead"
        return
        ;;
    --infos | -o | --output)
        _quorvane_files "$cur" "$lead"
        return
        ;;
    -d | --directory)
        _quorvane_files -d "$cur" "$lead"
        return
        ;;
    -n | --number | --hex | --text)
        COMPREPLY=()
        return
        ;;
    esac

    if [[ -z $ended && $cur == -* ]]; then
        local options
        case $command in
        find) options="-n --number --infos --json --help" ;;
        extract) options="-o --output -d --directory --help" ;;
        list | diff | inspect) options="--json --help" ;;
        search) options="--hex --text --ignore-case --translation --json --help" ;;
        *) options="-h --help --version" ;;
        esac
        _quorvane_words "$options" "$cur"
    elif [[ -z $command ]]; then
        _quorvane_words "$commands" "$cur"
    else
        _quorvane_files "$cur"
    fi
}

complete -F _quorvane quorvane
complete -F _quorvane_cli quorvane-cli
