# One round trip through window_harness, for the hosted Windows and macOS
# jobs (.github/workflows/desktop.yml), where the window tests' Python and
# Xvfb are not at hand. The harness is the program's own start-up, window,
# page and Bridge; its protocol is at the top of tests/window/window_harness.cpp.
#
# Passes only when the main window has loaded the page and the page's calls
# reach the Bridge and come back: a start-up failure (its error box, the
# message on stderr, a non-zero exit) never says "ready", so it fails here
# whatever the error box is titled. Checked, in order:
#   ready; encode_text; persist_thread then load_thread, and the file it
#   wrote; a navigation to another address refused (the page stays, and
#   still answers); close, and exit code 0.
#
#   pwsh tests/window/harness_round_trip.ps1 -Harness build/Release/window_harness.exe
param(
  [Parameter(Mandatory = $true)][string] $Harness,
  [int] $TimeoutSeconds = 120
)
$ErrorActionPreference = 'Stop'
Set-StrictMode -Version Latest

# A data folder of its own: the program keeps its data under HOME (macOS) or
# USERPROFILE (Windows).
$data = Join-Path ([System.IO.Path]::GetTempPath()) ('vestrane-round-trip-' + [guid]::NewGuid())
New-Item -ItemType Directory -Path $data | Out-Null

$utf8 = [System.Text.UTF8Encoding]::new($false)
$start = [System.Diagnostics.ProcessStartInfo]::new((Resolve-Path $Harness).Path)
$start.UseShellExecute = $false
$start.RedirectStandardInput = $true
$start.RedirectStandardOutput = $true
$start.RedirectStandardError = $true
$start.StandardInputEncoding = $utf8
$start.StandardOutputEncoding = $utf8
$start.StandardErrorEncoding = $utf8
$start.Environment['HOME'] = $data
$start.Environment['USERPROFILE'] = $data
$process = [System.Diagnostics.Process]::Start($start)
$stderr = $process.StandardError.ReadToEndAsync()
# One request a line, ended by \n as the harness reads it on every system.
$process.StandardInput.NewLine = "`n"

function Stop-RoundTrip([string] $why) {
  if (-not $process.HasExited) {
    $process.Kill()
    $process.WaitForExit()
  }
  $text = if ($stderr.Wait(5000)) { $stderr.Result } else { '' }
  throw "window_harness: $why`nexit code: $($process.ExitCode)`nstderr: $text"
}

function Read-Reply {
  $line = $process.StandardOutput.ReadLineAsync()
  if (-not $line.Wait([TimeSpan]::FromSeconds($TimeoutSeconds))) {
    Stop-RoundTrip "no answer within $TimeoutSeconds s"
  }
  if ($null -eq $line.Result) { Stop-RoundTrip 'it ended before answering' }
  Write-Host "<- $($line.Result)"
  return ($line.Result | ConvertFrom-Json -AsHashtable)
}

function Send-Request([hashtable] $request) {
  $text = $request | ConvertTo-Json -Compress
  Write-Host "-> $text"
  $process.StandardInput.WriteLine($text)
  $process.StandardInput.Flush()
  return (Read-Reply)
}

# Runs the body of an async function in the page; returns its result.
function Invoke-Page([string] $js) {
  $reply = Send-Request @{ cmd = 'eval'; js = $js }
  if ($reply -isnot [System.Collections.IDictionary] -or -not $reply.Contains('ok')) {
    Stop-RoundTrip "the page did not run: $js"
  }
  return , $reply['ok']
}

function Assert-Same($got, $want, [string] $what) {
  if ($got -isnot $want.GetType() -or $got -cne $want) {
    Stop-RoundTrip "$what`: got '$got', want '$want'"
  }
  Write-Host "ok: $what"
}

$ready = Read-Reply
if ($ready -isnot [System.Collections.IDictionary] -or $ready['ready'] -isnot [bool] -or -not $ready['ready']) {
  Stop-RoundTrip 'the window did not load the page'
}
$page = Invoke-Page 'return location.href;'

Assert-Same (Invoke-Page 'return await vestrane.encode_text(''Hi 9'', ''{"H": "ab", "9": "zq"}'');') `
  'abI zq' 'encode_text'

Assert-Same (Invoke-Page 'return await vestrane.persist_thread(''["round trip"]'');') $true 'persist_thread'
Assert-Same (Invoke-Page 'return await vestrane.load_thread();') '["round trip"]' 'load_thread'
if (-not (Test-Path (Join-Path $data '.vestrane' 'thread.json'))) {
  Stop-RoundTrip "no thread.json in $data"
}

Invoke-Page 'location.href = ''https://example.invalid/''; return 1;' | Out-Null
Start-Sleep -Seconds 2
Assert-Same (Invoke-Page 'return location.href;') $page 'navigation refused'
Assert-Same (Invoke-Page 'return await vestrane.encode_text(''a'', ''{"A": "xy"}'');') 'xy' `
  'the page still answers'

$closed = Send-Request @{ cmd = 'close' }
if ($closed -isnot [System.Collections.IDictionary] -or $closed['ok'] -ne $true) { Stop-RoundTrip 'close was not taken' }
if (-not $process.WaitForExit($TimeoutSeconds * 1000)) { Stop-RoundTrip 'it did not end after close' }
if ($process.ExitCode -ne 0) { Stop-RoundTrip 'it ended with an error' }
Remove-Item -Recurse -Force $data
Write-Host 'window_harness: ready, encode_text, persist_thread/load_thread, refused navigation, close'
