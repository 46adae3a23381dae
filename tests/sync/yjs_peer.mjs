// Another device on the sync document, driven line by line: each input line
// is a JSON command, each output line a JSON reply or event.
//   {"op":"set","key":k,"value":v}         boxDataMap[k] = v (raw text)
//   {"op":"setMany","values":{k:v,...}}     in one transaction
//   {"op":"delete","key":k}                 delete boxDataMap[k]
//   {"op":"setStatus","key":k,"value":v}    statusMap[k] = v (text or null)
//   {"op":"deleteStatus","key":k}
//   {"op":"dump","id":n}                    -> {"reply":n,"boxDataMap":{..},"statusMap":{..},"remote":{k:count}}
// Events: {"event":"synced"} once the whole document arrived, and
// {"event":"remote","keys":[...]} for every change of boxDataMap that came
// from elsewhere. Ends when its standard input closes.
// Arguments: service URL, document name, token, and optionally the Yjs client
// id to use (a number).
import readline from 'node:readline'
import WebSocket from 'ws'
import * as Y from 'yjs'
import { WebsocketProvider } from 'y-websocket'

const [url, room, token, clientId] = process.argv.slice(2)
const doc = new Y.Doc()
if (clientId) doc.clientID = Number(clientId)
const boxDataMap = doc.getMap('boxDataMap')
const statusMap = doc.getMap('statusMap')
const remote = {}
const out = value => process.stdout.write(JSON.stringify(value) + '\n')

const provider = new WebsocketProvider(url, room, doc, {
  params: { token: token || '', deviceUuid: 'node-peer' },
  WebSocketPolyfill: WebSocket,
  disableBc: true
})
provider.on('sync', isSynced => { if (isSynced) out({ event: 'synced' }) })
boxDataMap.observe(event => {
  if (event.transaction.local) return
  const keys = Array.from(event.keysChanged)
  for (const key of keys) remote[key] = (remote[key] || 0) + 1
  out({ event: 'remote', keys })
})

const lines = readline.createInterface({ input: process.stdin })
lines.on('line', line => {
  if (!line.trim()) return
  const command = JSON.parse(line)
  switch (command.op) {
    case 'set': boxDataMap.set(command.key, command.value); break
    case 'setMany':
      doc.transact(() => {
        for (const [key, value] of Object.entries(command.values)) boxDataMap.set(key, value)
      })
      break
    case 'delete': boxDataMap.delete(command.key); break
    case 'setStatus': statusMap.set(command.key, command.value); break
    case 'deleteStatus': statusMap.delete(command.key); break
    case 'dump':
      out({ reply: command.id, boxDataMap: boxDataMap.toJSON(), statusMap: statusMap.toJSON(), remote })
      break
    default: out({ error: 'unknown op ' + command.op })
  }
})
lines.on('close', () => { provider.destroy(); process.exit(0) })
