#!/usr/bin/env bash
# A private CUPS server for the printing tests: its own configuration, spool,
# logs and output in one fresh folder, reached only through its own socket, so
# that it neither needs nor touches a CUPS server of the system. One queue,
# the cups-pdf virtual printer, writes what it prints as PDF files.
#
#   source scripts/cups_test_server.sh; cups_test_server_start; ...; cups_test_server_stop
#
# On success the tests find it through
#   TEST_CUPS_SERVER  the server's socket (what CUPS_SERVER names)
#   TEST_CUPS_PRINTER the cups-pdf queue, also the server's default destination
#   TEST_CUPS_REFUSING a second queue, which refuses every job
#   TEST_CUPS_OUTPUT  the folder cups-pdf writes its PDF files into
# On failure (not root, cups or cups-pdf missing) these stay unset, the reason
# is printed, and the printing tests that need the server skip.

cups_test_server_start() {
    unset TEST_CUPS_SERVER TEST_CUPS_PRINTER TEST_CUPS_REFUSING TEST_CUPS_OUTPUT
    local why=""
    if [ "$(id -u)" -ne 0 ]; then
        why="not run as root (the cups-pdf backend runs as root)"
    elif ! command -v cupsd >/dev/null || ! command -v lpadmin >/dev/null; then
        why="cupsd or lpadmin missing (Debian: cups)"
    elif [ ! -x /usr/lib/cups/backend/cups-pdf ]; then
        why="the cups-pdf backend is missing (Debian: printer-driver-cups-pdf)"
    fi
    if [ -n "$why" ]; then
        echo "cups test server: not started: $why" >&2
        return 0
    fi
    local ppd="" f
    for f in /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd /usr/share/ppd/cups-pdf/*.ppd; do
        if [ -f "$f" ]; then
            ppd=$f
            break
        fi
    done
    if [ -z "$ppd" ]; then
        echo "cups test server: not started: no cups-pdf PPD" >&2
        return 0
    fi

    cups_test_dir=$(mktemp -d /tmp/cups-test.XXXXXX)
    # The filters run as lp and read the spooled files: the folders must let it through.
    chmod 755 "$cups_test_dir"
    mkdir -p "$cups_test_dir"/{conf,spool/tmp,cache,state,log,out,pdf-spool}
    chmod 1777 "$cups_test_dir/out" "$cups_test_dir/pdf-spool"
    # cups-pdf reads its configuration from the system's folder only, in a file
    # named after the queue's device: one file of this run's own, removed at the end.
    cups_test_queue="quelvix-test-$$"
    cups_test_pdf_conf="/etc/cups/cups-pdf-$cups_test_queue.conf"
    local socket="$cups_test_dir/cups.sock"

    cat >"$cups_test_dir/conf/cupsd.conf" <<EOF
LogLevel warn
Listen $socket
Browsing No
WebInterface No
DefaultAuthType None
MaxJobs 100
PreserveJobFiles No
PreserveJobHistory Yes
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order allow,deny
    Allow all
  </Limit>
</Policy>
EOF
    cat >"$cups_test_dir/conf/cups-files.conf" <<EOF
ServerRoot $cups_test_dir/conf
RequestRoot $cups_test_dir/spool
TempDir $cups_test_dir/spool/tmp
CacheDir $cups_test_dir/cache
StateDir $cups_test_dir/state
ErrorLog $cups_test_dir/log/error_log
AccessLog $cups_test_dir/log/access_log
PageLog $cups_test_dir/log/page_log
User lp
Group lp
SystemGroup root
EOF
    cat >"$cups_test_pdf_conf" <<EOF
Out $cups_test_dir/out
AnonDirName $cups_test_dir/out
Spool $cups_test_dir/pdf-spool
Log $cups_test_dir/log
Label 1
Grp root
EOF

    cupsd -f -c "$cups_test_dir/conf/cupsd.conf" -s "$cups_test_dir/conf/cups-files.conf" \
        >"$cups_test_dir/log/cupsd.out" 2>&1 &
    cups_test_pid=$!
    local up=""
    for _ in $(seq 300); do
        if [ -S "$socket" ] && CUPS_SERVER="$socket" lpstat -r >/dev/null 2>&1; then
            up=1
            break
        fi
        kill -0 "$cups_test_pid" 2>/dev/null || break
        sleep 0.1
    done
    if [ -z "$up" ] ||
        ! CUPS_SERVER="$socket" lpadmin -p "$cups_test_queue" -v "cups-pdf:/$cups_test_queue" \
            -P "$ppd" -E >"$cups_test_dir/log/lpadmin.out" 2>&1 ||
        ! CUPS_SERVER="$socket" lpadmin -d "$cups_test_queue" >>"$cups_test_dir/log/lpadmin.out" 2>&1 ||
        ! CUPS_SERVER="$socket" lpadmin -p "$cups_test_queue-refuse" -v "cups-pdf:/$cups_test_queue" \
            -P "$ppd" -E >>"$cups_test_dir/log/lpadmin.out" 2>&1 ||
        ! CUPS_SERVER="$socket" cupsreject -r "Essai de refus" "$cups_test_queue-refuse" \
            >>"$cups_test_dir/log/lpadmin.out" 2>&1; then
        echo "cups test server: not started: cupsd or lpadmin failed:" >&2
        cat "$cups_test_dir/log/cupsd.out" "$cups_test_dir/log/lpadmin.out" \
            "$cups_test_dir/log/error_log" 2>/dev/null | tail -n 20 >&2
        cups_test_server_stop
        return 0
    fi
    export TEST_CUPS_SERVER="$socket"
    export TEST_CUPS_PRINTER="$cups_test_queue"
    export TEST_CUPS_REFUSING="$cups_test_queue-refuse"
    export TEST_CUPS_OUTPUT="$cups_test_dir/out"
    echo "cups test server: $TEST_CUPS_PRINTER on $TEST_CUPS_SERVER"
}

cups_test_server_stop() {
    if [ -n "${cups_test_pid:-}" ]; then
        kill "$cups_test_pid" 2>/dev/null || true
        wait "$cups_test_pid" 2>/dev/null || true
        cups_test_pid=""
    fi
    if [ -n "${cups_test_pdf_conf:-}" ]; then rm -f "$cups_test_pdf_conf"; fi
    if [ -n "${cups_test_dir:-}" ]; then rm -rf "$cups_test_dir"; fi
    cups_test_dir=""
    unset TEST_CUPS_SERVER TEST_CUPS_PRINTER TEST_CUPS_REFUSING TEST_CUPS_OUTPUT
}
