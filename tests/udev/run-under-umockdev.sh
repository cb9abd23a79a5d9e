#!/usr/bin/env bash
# Runs a test under umockdev's preload, so libudev and /sys see the test's
# mocked devices. The sanitizer runtime cannot come first in that case.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
exec umockdev-wrapper "$@"
