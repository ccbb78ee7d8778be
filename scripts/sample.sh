#!/usr/bin/env bash
# Installs what is missing, builds TovrelUpdater.exe and runs a sample update job with it under Wine.
source "$(dirname "$0")/common.sh"

build TovrelUpdater run_updater
start_wine

sample="$WINEPREFIX/drive_c/sample"
rm -rf "$sample"
mkdir -p "$sample"/{game/tovrel,staging/tovrel/modules}
cd "$sample"
echo "plug-in, version 1" >game/Tovrel.asi
echo "module, version 1" >game/tovrel/retired.dll
echo "plug-in, version 2" >staging/Tovrel.asi
echo "module, version 2" >staging/tovrel/modules/radar.dll

digest=$(sha256sum staging/Tovrel.asi | cut -d ' ' -f 1)
sed "s/@DIGEST@/$digest/" >pending_update.json <<'JOB'
{
  "type": "self_update",
  "game_dir": "C:\\sample\\game",
  "log_path": "C:\\sample\\updater_log.txt",
  "items": [
    {
      "operation": "replace_file",
      "source": "C:\\sample\\staging\\Tovrel.asi",
      "target": "C:\\sample\\game\\Tovrel.asi",
      "expected_sha256": "@DIGEST@"
    },
    {
      "operation": "replace_directory",
      "source": "C:\\sample\\staging\\tovrel",
      "target": "C:\\sample\\game\\tovrel"
    }
  ],
  "cleanup": ["C:\\sample\\staging"]
}
JOB

printf '\n== Game folder before\n'
grep -r '' game
echo
status=0
wine "$BIN_DIR/run_updater.exe" 'C:\sample\pending_update.json' || status=$?
printf '\n== Log\n'
cat updater_log.txt
printf '\n== Game folder after\n'
grep -r '' game
exit "$status"
